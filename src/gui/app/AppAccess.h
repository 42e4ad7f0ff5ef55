#pragma once

class CScannerKestrel;

// What every dialog reaches through the application object: the one scanner and the user
// level decided at start-up. Valid while a CKestrelToolApp exists.
CScannerKestrel& GetScanner();
int GetUserLevel();
