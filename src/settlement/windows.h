#pragma once
// The settlement's windows, registered by class name: group posting TForm21, the payment register
// TForm22, the payout TForm31, the certificate TForm24 and the land-use sheet TForm30.

namespace settlement {
void registerWindows();
}
