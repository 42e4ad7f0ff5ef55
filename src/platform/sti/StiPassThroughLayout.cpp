/*
 * Holds the process-wide layout in an atomic defaulting to ByValue, so any thread reads the last
 * stored choice without a lock.
 */
#include "platform/sti/StiPassThroughLayout.h"

#include <atomic>

namespace sti {
namespace {
std::atomic<PassThroughLayout> g_layout{PassThroughLayout::ByValue};
}

PassThroughLayout GetPassThroughLayout() { return g_layout.load(); }
void SetPassThroughLayout(PassThroughLayout layout) { g_layout.store(layout); }

}  // namespace sti
