#pragma once
// The application object: catches what no window catches and shows it in the standard error box,
// so the window stays usable.

#include <QApplication>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Alt+letter on every window's buttons and on the main menu, F10 to the menu. The program
    // turns it on at its start; it is a call of its own because it writes a '&' into the
    // captions, which the window tests read as the windows set them.
    void useKeyboardMnemonics();

    static constexpr const char *helpFile = "ZELV.HLP";
};

// Shows an error that escaped every window guard (the standard error box).
void showUncaught(const std::exception &e);
