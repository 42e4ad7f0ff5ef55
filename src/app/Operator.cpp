/*
 * Keeps the installed operator in an atomic pointer and answers with a static COperatorFallback
 * while none is installed.
 */
#include "app/Operator.h"

#include <atomic>

#include "app/COperatorFallback.h"

namespace {
COperatorFallback g_fallback;
std::atomic<COperator*> g_operator{nullptr};
}  // namespace

COperator& TheOperator() {
  COperator* op = g_operator.load(std::memory_order_acquire);
  return op ? *op : g_fallback;
}

void SetOperator(COperator* op) { g_operator.store(op, std::memory_order_release); }
