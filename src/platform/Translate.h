#pragma once
#include <string>
#include <string_view>

// The localisation lookup every fixed user-visible text passes through, keyed by its
// English text. Until a translator is installed it answers the key itself.
using TranslatorFn = std::string (*)(std::string_view key);

std::string Translate(std::string_view key);
// Installs the process-wide lookup (nullptr restores the pass-through).
void SetTranslator(TranslatorFn fn);
