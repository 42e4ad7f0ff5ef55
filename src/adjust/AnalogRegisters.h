#pragma once

// Register arithmetic of the analog front end. Its amplification follows
// (656 + 3g) / (351 - g) for gain register g, and one offset step pulls the input down by
// 100/39 units; the formulas below invert that curve. Integer arithmetic, divisions
// truncating toward zero.

// The offset register that brings a dark level measured at (gain, offset) to target,
// limited to 0 ... 255. Logs its arguments.
int GetOffsetRegister(int level, int gain, int offset, int target);
// The gain register that brings a white level measured at gain to target, limited to
// 0 ... 255. Logs its arguments.
int GetGainRegister(int level, int gain, int target);

// The same corrections, neither limited nor logged, for the searches that check the range
// themselves.
long OffsetCorrection(long level, int gain, int offset, long target);
// A zero level and target leave the gain as it is.
long GainCorrection(long level, int gain, long target);
