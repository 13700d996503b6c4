#pragma once
// "Bejelentkezés" (TForm42): where the program finds its register and who the clerk is. It opens at
// start when the connection used last was an office server (and from the main menu's "Kapcsolat"
// item): the clerk picks the connection, types the user name and password, and the window
// connects. A failure (wrong password, a certificate not accepted, no server answering) is said in
// the window, which stays open for another try; "Kilépés" leaves.

#include "foundation/profile.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TData;

class TForm42 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm42(QWidget *parent = nullptr);
    ~TForm42() override;

    QComboBox *ProfileBox = nullptr;
    QLineEdit *HostEdit = nullptr, *DatabaseEdit = nullptr, *CaEdit = nullptr, *UserEdit = nullptr,
              *PasswordEdit = nullptr;
    QSpinBox *PortBox = nullptr;
    QCheckBox *RememberBox = nullptr;
    QLabel *ErrorLabel = nullptr;
    QPushButton *LoginButton = nullptr, *QuitButton = nullptr, *NewButton = nullptr, *BrowseButton = nullptr;

    // "Belépés": connects with what the window shows. On success the window is accepted and the
    // connected data module waits in takeData(); on failure the reason shows in ErrorLabel.
    void LoginClick();
    // The data module connected by the login (the caller owns it); null before a success.
    std::unique_ptr<TData> takeData();
    // The connection as the window shows it.
    Profile shownProfile() const;
    // Opened from the main menu: giving up keeps the connection in use (the program goes on).
    void openedFromMenu();

private:
    void showProfile(int index);
    void NewClick();
    void BrowseClick();
    void fail(const QString &text, QWidget *focus);

    QList<Profile> profiles;
    std::unique_ptr<TData> connected;
};
