#pragma once
#include <string>

class CScanner;

// The capture service function behind the Test Scan button: scans one page of the whole
// sensor line, both sides, 12 bits, with the adjustment values last stored, and writes it
// for inspection. The values "Scan Length" (lines; 0 or anything above the maximum: the
// maximum length), "GetRawImage" (default 0) and "GetShadingImage" (default 1) of the
// scanner's settings section decide what is written:
//  - GetRawImage: "nama.tif" (16 bits per sample, the 12-bit values as read) and
//    "nama.bmp" (8 bits per sample) in the temporary folder;
//  - GetShadingImage: the 16-bit TIFF (the samples scaled to 16 bits) at shadingImagePath
//    and an 8-bit preview "shading.bmp" in the current folder.
// Each image line holds the picture of the front side, then of the back side (the sensor's
// dummy and gap pixels left out); colour images in RGB order.
// A record of another sensor format than the feeder's shows "not line order" and writes
// nothing (answers false). Command failures are thrown as CCmdError.
bool GetAdjustImage(CScanner& scanner, const std::string& shadingImagePath);
