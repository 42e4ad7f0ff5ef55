#pragma once

class CScanner;

// The short sensor adjustment sequences the menus start, each for the scan mode the setting
// record is in; progress texts through the operator, failures thrown as CCmdError. Nothing
// is written to the scanner's flash: they show what the full sensor adjustment would find.

// LED, Anapro and shading steps one after the other.
void SensorAdjustmentOneMode(CScanner& scanner);
void BitAdjustmentOnly(CScanner& scanner);
void AnaproOnly(CScanner& scanner);
void LEDOnly(CScanner& scanner);
