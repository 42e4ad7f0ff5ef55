#pragma once
#include <memory>

#include "device/CByteArray.h"
#include "scan/CSetting.h"

class CScanStream;

// The assembler thread of a scan job: turns the raw queue's data buffers into image strips
// on the image queue (see CRawToImage), carrying a partial line over to the next buffer,
// and forwards everything else. The strips' own bits per sample and bytes per line replace
// those of the stream (codes 8 and 10), sent once before the first strip after a change.
class CScanAssembler {
public:
  // setting: the copy of the scanner's record the job starts from; layoutType: the sensor
  // layout type.
  CScanAssembler(CScanStream& stream, const CSetting& setting, int layoutType);

  // The thread's body; answers 0.
  int Run();

private:
  void AssembleBuffer(const CByteArray& incoming);

  CScanStream& stream_;
  CSetting setting_;
  int layoutType_;
  CByteArray pending_;
  bool geometrySent_ = false;
};
