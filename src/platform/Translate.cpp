/*
 * An atomic pointer lets SetTranslator and Translate run on different threads without a lock.
 */
#include "platform/Translate.h"

#include <atomic>

namespace {
std::atomic<TranslatorFn> g_translator{nullptr};
}

std::string Translate(std::string_view key) {
  TranslatorFn fn = g_translator.load(std::memory_order_acquire);
  return fn ? fn(key) : std::string(key);
}

void SetTranslator(TranslatorFn fn) { g_translator.store(fn, std::memory_order_release); }
