#pragma once
// The settlement's windows, registered by class name: group posting TForm21, the payment register
// TForm22, the payout TForm31, the certificate TForm24, the land-use sheet TForm30, the lease years TForm32
// and an owner's account by year TForm33.

namespace settlement {
void registerWindows();
}
