#pragma once
// The maintenance windows, registered by class name: the lists TForm25, the data export TForm26,
// the consistency check TForm27, the about window TForm28, the help TForm29 and the changes of an
// owner or a payment TForm41.

namespace maintenance {
void registerWindows();
}
