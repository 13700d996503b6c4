/*
 * Registers every subsystem's windows before the main window is built, then runs the event loop,
 * or returns 1 when start-up failed.
 */
#include "app/application.h"
#include "app/registry.h"
#include "app/tform1.h"
#include "foundation/windows.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.useKeyboardMnemonics();
    windows::registerAll();
    TForm1 form;
    if (!form.startedUp())
        return 1;
    form.show();
    return app.exec();
}
