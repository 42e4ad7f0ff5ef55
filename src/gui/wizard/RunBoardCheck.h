#pragma once

class CScanner;

// The checker's run: the check wizard on the open scanner. Returns the sheet's result
// (kIdOk after Finish, kIdCancel when closed otherwise), or 2 when the scanner could not be
// prepared.
int RunBoardCheck(CScanner& scanner);
