#include "text/strings.h"

#include <array>
#include <memory>
#include <mutex>

namespace korv {
namespace {

struct Entry {
    Str id;
    std::string_view code;
    std::string_view english;
};

constexpr Entry kTexts[] = {
    {Str::queryfailed, "str_queryfailed", "Query failed"},
};
static_assert(std::size(kTexts) == size_t(Str::Count_), "every Str needs a text");

constexpr bool tableInOrder() {
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (size_t(kTexts[i].id) != i) return false;
    return true;
}
static_assert(tableInOrder(), "kTexts must follow the order of Str");

std::mutex translatorMutex;
std::shared_ptr<const Translator> translator;

} // namespace

std::string_view StrCode(Str id) { return kTexts[size_t(id)].code; }
std::string_view StrEnglish(Str id) { return kTexts[size_t(id)].english; }

std::string Text(Str id) {
    std::shared_ptr<const Translator> current;
    {
        std::lock_guard lock(translatorMutex);
        current = translator;
    }
    if (current && *current) {
        std::string translated = (*current)(StrCode(id), StrEnglish(id));
        if (!translated.empty()) return translated;
    }
    return std::string(StrEnglish(id));
}

void SetTranslator(Translator t) {
    auto next = std::make_shared<const Translator>(std::move(t));
    std::lock_guard lock(translatorMutex);
    translator = std::move(next);
}

} // namespace korv
