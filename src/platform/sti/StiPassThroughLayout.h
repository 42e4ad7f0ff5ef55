#pragma once

namespace sti {

// Which escape-1 record the transport builds. The by-value layout is what a driver takes when
// buffers have to cross a process boundary; the native one hands the driver addresses inside
// the caller's process. Process-wide, chosen by the front ends before the first command.
enum class PassThroughLayout { ByValue, Native };

PassThroughLayout GetPassThroughLayout();
void SetPassThroughLayout(PassThroughLayout layout);

}  // namespace sti
