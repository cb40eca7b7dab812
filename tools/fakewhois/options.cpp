/*
 * Turns the arguments after the program name into an Options struct, throwing std::runtime_error
 * with a one-line message at the first bad argument. ArgReader walks the arguments once and splits
 * "--name=value" into a name and an inline value. ParseOptions asks it for a value only for
 * options that take one, so a separate value is consumed from the same cursor. Numbers go through
 * ParseInt, options not given keep the defaults of Options, and a repeated option overwrites the
 * earlier one.
 */
#include "options.h"

#include <charconv>
#include <climits>
#include <stdexcept>

namespace korv::fakewhois {

namespace {

// Checks the whole string: from_chars stops at the first non-digit, so "12ms" leaves stop short of
// end and is rejected. An empty string, a leading '+' or blank, an int overflow (error set) and
// values outside [min, max] are rejected too. Example: ParseInt("--port", "70000", 0, 65535)
// parses 70000 and throws because it exceeds max.
int ParseInt(const std::string& option, const std::string& text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < min || value > max)
        throw std::runtime_error(option + ": expected an integer from " + std::to_string(min) +
                                 " to " + std::to_string(max) + ", got \"" + text + "\"");
    return value;
}

// Accepts "--name value" and "--name=value".
class ArgReader {
public:
    // Holds only a reference, so args must outlive the reader; ParseOptions keeps both alive for
    // the whole loop.
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}

    // Splits at the first '=' only when the argument starts with "--". So "--delay=250" gives the
    // name "--delay" and the inline value "250", and "--limit-text=a=b" keeps "a=b" as the value.
    // "-h=1" or "x=y" stays whole as the name and is later rejected as unknown.
    bool next() {
        if (index_ >= args_.size()) return false;
        const std::string& arg = args_[index_++];
        const auto equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name_ = arg.substr(0, equals);
            inlineValue_ = arg.substr(equals + 1);
            hasInlineValue_ = true;
        } else {
            name_ = arg;
            hasInlineValue_ = false;
        }
        return true;
    }
    const std::string& name() const { return name_; }
    // An inline value wins. Otherwise the following argument is taken whatever it looks like, and
    // next() skips it, so "--replies --log" makes "--log" the folder. Throws when the option is
    // the last argument.
    std::string value() {
        if (hasInlineValue_) return inlineValue_;
        if (index_ >= args_.size()) throw std::runtime_error(name_ + ": missing value");
        return args_[index_++];
    }
    // Only rejects the "--help=x" form; a separate following argument is left for next() to read
    // as an option of its own.
    void expectNoValue() const {
        if (hasInlineValue_) throw std::runtime_error(name_ + ": takes no value");
    }

private:
    const std::vector<std::string>& args_;
    std::size_t index_ = 0;
    std::string name_, inlineValue_;
    bool hasInlineValue_ = false;
};

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    ArgReader reader(args);
    while (reader.next()) {
        const std::string& name = reader.name();
        // Parsing goes on after --help, so a bad option later in the list still throws instead of
        // showing help.
        if (name == "--help" || name == "-h") {
            reader.expectNoValue();
            options.help = true;
        } else if (name == "--port") {
            options.port = ParseInt(name, reader.value(), 0, 65535);
        } else if (name == "--replies") {
            options.repliesDir = reader.value();
        } else if (name == "--rules") {
            options.rulesFile = reader.value();
        } else if (name == "--log") {
            options.logFile = reader.value();
        } else if (name == "--action") {
            const std::string text = reader.value();
            // ParseAction is case-sensitive, so "Hang" is rejected here.
            auto action = ParseAction(text);
            if (!action)
                throw std::runtime_error("--action: expected reply, hang, close or reset, got \"" +
                                         text + "\"");
            options.behaviour.action = *action;
        } else if (name == "--delay") {
            options.behaviour.delayMs = ParseInt(name, reader.value(), 0, INT_MAX);
        } else if (name == "--chunk") {
            // The range check caps the value at 0 to INT_MAX before the cast; 0 keeps the whole
            // reply in one piece.
            options.behaviour.chunkBytes =
                static_cast<std::size_t>(ParseInt(name, reader.value(), 0, INT_MAX));
        } else if (name == "--chunk-pause") {
            options.behaviour.chunkPauseMs = ParseInt(name, reader.value(), 0, INT_MAX);
        } else if (name == "--limit") {
            // 0 leaves the limit off; any positive value turns it on.
            options.limit = ParseInt(name, reader.value(), 0, INT_MAX);
        } else if (name == "--period") {
            // Unlike the counts above, the period must be at least 1 ms.
            options.periodMs = ParseInt(name, reader.value(), 1, INT_MAX);
        } else if (name == "--limit-text") {
            options.limitText = reader.value();
        } else if (name == "--read-timeout") {
            // At least 1 ms; 0 is rejected rather than meaning no timeout.
            options.readTimeoutMs = ParseInt(name, reader.value(), 1, INT_MAX);
        } else if (name == "--refuse") {
            reader.expectNoValue();
            options.refuse = true;
        } else {
            // Also catches positional arguments and any single-dash form other than -h.
            throw std::runtime_error("unknown option \"" + name + "\" (see --help)");
        }
    }
    return options;
}

// Raw string literal: the text, its indentation and the final newline come out exactly as laid
// out.
const char* HelpText() {
    return R"(Usage: fakewhois [options]

A whois server (RFC 3912) on 127.0.0.1 for tests, benchmarks and the offline demo.
Prints the port it listens on as the first line of stdout. Each connection: one
query line (up to LF, at most 4096 bytes) is read and logged, answered, and the
connection is closed. SIGTERM or SIGINT end it cleanly; SIGHUP reloads the rules.

Options:
  --port N            port on 127.0.0.1, 0 (default) picks a free one
  --replies DIR       folder of reply files (see below); without it every query
                      gets "No entries found for the selected source(s)."
  --rules FILE        per-name behaviour, JSON (see below)
  --log FILE          append one JSON object per query, "-" for stdout
  --action A          reply (default), hang (never answer, keep the connection
                      open until the client goes), close (close without data),
                      reset (abort the connection: the client sees a reset)
  --delay MS          pause before answering (or closing/resetting)
  --chunk BYTES       send the reply in pieces of this size ...
  --chunk-pause MS    ... with this pause between them
  --limit N           request limit per client address: at most N answered
  --period MS         queries within any MS milliseconds (default 60000); a query
                      past the limit gets the limit text instead of its reply
  --limit-text TEXT   default "You have exceeded allowed connection rate";
                      CR LF is added
  --read-timeout MS   drop a client that sends no query line in time (5000)
  --refuse            hold the port without listening: every connection is
                      refused (as for a server that is down)
  --help              this text

Query line to name: line end and blanks are removed, then one of the prefixes
"domain ", "domain = ", "-C UTF-8 -T dn,ace " and the suffix "/e"; the rest is
lower-cased (ASCII).

Reply lookup in DIR, first existing file wins:
  <name>, <name>.tmpl           the name's own reply (log action "reply")
  default.<zone>[.tmpl]         per parent zone, longest first (action "default")
  default[.tmpl]                (action "default")
  built-in "No entries found for the selected source(s)."
Names that are empty, contain "/", "\", "..", control characters or start with
"." are never used as file names: they get the default reply. Files are sent
byte for byte; in *.tmpl files %NAME% and %NAME_UPPER% become the queried name.

Rules file: a JSON object mapping names (or "*" for every other name) to
  {"action": "reply"|"hang"|"close"|"reset", "delay_ms": N,
   "chunk_bytes": N, "chunk_pause_ms": N, "reply": "fixed reply text"}
Fields a rule names replace the command-line values for that name.

Log record: {"t": epoch ms, "client": "127.0.0.1:PORT", "line": query line
without CR LF, "name": reduced name, "action": "reply"|"default"|"limited"|
"hang"|"close"|"reset", "file": reply file used or ""}, written when the
query line has arrived.
)";
}

} // namespace korv::fakewhois
