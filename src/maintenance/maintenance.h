#pragma once
// The maintenance windows, registered by class name: the lists TForm25, the data export TForm26,
// the consistency check TForm27, the about window TForm28 and the help TForm29.

namespace maintenance {
void registerWindows();
}
