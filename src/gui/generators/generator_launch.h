#pragma once
// How the main window and the input dialog reach the name generators. Each call shows its
// window modally, runs the generation off the window's thread (progress and Cancel after a
// moment) and hands the result over in one batch. Nothing means the user cancelled, in the
// window or during the generation; the caller then changes nothing.

#include <optional>
#include <string>
#include <vector>

#include "model/domain_name.h"

class QWidget;

namespace korv {

enum class NameGeneratorMode {
    keywords, // the generator opens with empty lists
    mask,     // the mask window first fills the middle list
};

// "Domain names generator". `maskKeysPath` is the "MaskKeys.csv" the mask window reads and
// writes (MaskKeysPathBeside(settings file)); an empty path keeps the key table in memory.
std::optional<TDomainArray> RunNameGenerator(QWidget* parent, const std::string& maskKeysPath,
                                             NameGeneratorMode mode = NameGeneratorMode::keywords);

// "Modifiers list for the generator": the words of the confirmed pattern (at most
// kMaskWordLimit of them), in order. The pattern and key table stay for the next call.
std::optional<std::vector<std::string>> RunMaskGenerator(QWidget* parent,
                                                         const std::string& maskKeysPath);

// The mask window alone: the confirmed pattern (UTF-8), without expanding it.
std::optional<std::string> RunMaskDialog(QWidget* parent, const std::string& maskKeysPath);

} // namespace korv
