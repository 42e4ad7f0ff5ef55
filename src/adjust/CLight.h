#pragma once

// The per-LED targets of a light adjustment: for each row (one LED colour) the level the
// front and the back should reach and the setting numbers of the two LEDs.
class CLight {
public:
  virtual ~CLight() = default;
  virtual int GetFrontTarget(int row) const = 0;
  virtual int GetBackTarget(int row) const = 0;
  virtual int GetFrontSettingNumber(int row) const = 0;
  virtual int GetBackSettingNumber(int row) const = 0;
};
