// The classes of the shared-rows sheets (shared_sheets.h), defined once in each program that opens them:
// the shared/ and held/ folders compile this file beside their own.
#include "tests/scanner/shared_sheets.h"

VR_DEFINE(scannertest::sharedrows::u_dw_shared, scannertest::sharedrows::w_shareframe, scannertest::sharedrows::w_sharebare,
          scannertest::sharedrows::w_sharesheet, scannertest::sharedrows::w_sharecopy, scannertest::sharedrows::w_sharedetails,
          scannertest::sharedrows::w_txsheet)
