/*
 * Runs a program as a child process with its standard input, output and error on files in a
 * temporary folder, waits for it and returns its exit code and what it wrote. RunKorvCli hands
 * korv-cli its arguments directly. RunKorvCliShell passes them through /bin/sh, with the program
 * path quoted by ShellQuoted. JsonLines then splits the collected output into one JSON value per
 * line.
 */
#include "support/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

#include "support/temp_dir.h"

extern char** environ;

namespace korv::test {
namespace {

// Runs `argv` with stdin, stdout and stderr on files of a temporary folder.
CliRun spawnCollecting(std::vector<std::string> argv, std::string_view input,
                       const std::string& workingDir) {
    // The folder lives only for this call, so stdout and stderr are read back before it is
    // removed.
    TempDir dir;
    const std::string in = dir.write("stdin", input).string();
    const std::string out = (dir.path() / "stdout").string();
    const std::string err = (dir.path() / "stderr").string();

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    // O_TRUNC empties a file left from before, and both output files are created readable and
    // writable only by the owner (0600).
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The change of folder happens in the child before exec, so the test's own working folder
    // stays as it was.
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&files, workingDir.c_str());
    // argv is taken by value so that its strings give writable char* pointers, and those pointers
    // stay valid through posix_spawn.
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    CliRun run;
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path to the program, as KORV_CLI_PATH
    // and /bin/sh are.
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // When the program cannot be started, the result keeps exitCode -1 and empty output.
    if (spawned != 0) return run;
    int status = 0;
    // waitpid is called again whenever it fails, for instance when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child that was ended by a signal reports -1 rather than an exit code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = dir.read("stdout");
    run.err = dir.read("stderr");
    return run;
}

} // namespace

CliRun RunKorvCli(const std::vector<std::string>& arguments, std::string_view input,
                  const std::string& workingDir) {
    std::vector<std::string> argv{KORV_CLI_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return spawnCollecting(std::move(argv), input, workingDir);
}

CliRun RunKorvCliShell(const std::string& shellWords, std::string_view input,
                       const std::string& workingDir) {
    // exec makes the shell become korv-cli, so the process waited for is korv-cli itself and its
    // exit code is returned as is.
    return spawnCollecting(
        {"/bin/sh", "-c", "exec " + ShellQuoted(KORV_CLI_PATH) + " " + shellWords}, input,
        workingDir);
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

} // namespace korv::test
