/*
 * The login window: it lays out the fields of one connection, fills them from the saved profiles,
 * and on "Belépés" tries to build a connected data module. showProfile copies a profile into the
 * fields, reading a remembered password from the keyring; shownProfile reads the fields back into
 * a copy of the selected profile. On success LoginClick saves the profiles, updates the keyring
 * and accepts, and the caller collects the module with takeData. The profiles list and ProfileBox
 * stay index for index, so a profile is always found by the box's current index.
 */
#include "app/loginwindow.h"

#include "datamodule/tdata.h"
#include "forms/controls.h"
#include "foundation/keyring.h"
#include "foundation/keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm42::TForm42(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Form42"_s);
    setWindowTitle(u"Zelvana – bejelentkezés"_s);
    keys::centreWhenShown(this);
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);

    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    ProfileBox = new QComboBox(this);
    ProfileBox->setObjectName(u"ProfileBox"_s);
    NewButton = forms::button(this, u"NewButton"_s, u"Új kapcsolat…"_s, u"Új irodai kiszolgáló felvétele"_s);
    auto *profileRow = new QHBoxLayout;
    profileRow->addWidget(ProfileBox, 1);
    profileRow->addWidget(NewButton);
    auto *profileLabel = forms::label(this, u"ProfileLabel"_s, u"&Kapcsolat:"_s);
    profileLabel->setBuddy(ProfileBox);
    form->addRow(profileLabel, profileRow);

    HostEdit = edit(u"HostEdit"_s);
    HostEdit->setToolTip(u"A kiszolgáló neve vagy címe; több kiszolgáló (fürt) vesszővel elválasztva, "
                         u"a program sorban próbálja őket."_s);
    form->addRow(u"Kiszolgáló(&k):"_s, HostEdit);
    PortBox = new QSpinBox(this);
    PortBox->setObjectName(u"PortBox"_s);
    PortBox->setRange(1, 65535);
    PortBox->setValue(3306);
    form->addRow(u"P&ort:"_s, PortBox);
    DatabaseEdit = edit(u"DatabaseEdit"_s);
    form->addRow(u"&Adatbázis:"_s, DatabaseEdit);
    CaEdit = edit(u"CaEdit"_s);
    CaEdit->setToolTip(u"A kiszolgáló tanúsítványát kiadó CA tanúsítványa (PEM fájl, a rendszergazdától). "
                       u"A program csak az ezzel igazolt kiszolgálónak küldi el a jelszót."_s);
    BrowseButton =
        forms::button(this, u"BrowseButton"_s, u"Tallózás…"_s, u"A CA-tanúsítvány fájljának kiválasztása"_s);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(CaEdit, 1);
    caRow->addWidget(BrowseButton);
    auto *caLabel = forms::label(this, u"CaLabel"_s, u"&Tanúsítvány (CA):"_s);
    caLabel->setBuddy(CaEdit);
    form->addRow(caLabel, caRow);
    UserEdit = edit(u"UserEdit"_s);
    form->addRow(u"&Felhasználó:"_s, UserEdit);
    PasswordEdit = edit(u"PasswordEdit"_s);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(u"&Jelszó:"_s, PasswordEdit);
    RememberBox = new QCheckBox(u"Jelszó &megjegyzése a munkaasztal kulcstartójában"_s, this);
    RememberBox->setObjectName(u"RememberBox"_s);
    form->addRow(QString(), RememberBox);

    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(u"ErrorLabel"_s);
    ErrorLabel->setWordWrap(true);
    ErrorLabel->setStyleSheet(u"color: #a00000;"_s);
    ErrorLabel->hide();
    outer->addWidget(ErrorLabel);

    LoginButton = forms::button(this, u"LoginButton"_s, u"&Belépés"_s, u"Kapcsolódás az adatbázishoz"_s);
    LoginButton->setDefault(true);
    QuitButton = forms::button(this, u"QuitButton"_s, u"Kilépés"_s, u"Kilépés a programból"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LoginButton);
    buttons->addWidget(QuitButton);
    outer->addLayout(buttons);

    QString current;
    profiles = Profiles::load(&current);
    for (const Profile &p : std::as_const(profiles))
        ProfileBox->addItem(p.name);
    // Connected after the items are added and followed by a direct call, because setting the index
    // the box already has emits no change and the first profile would otherwise never be shown.
    connect(ProfileBox, &QComboBox::currentIndexChanged, this, &TForm42::showProfile);
    // findText gives -1 when the last used name is no longer saved, and the clamp then falls back
    // to the first profile.
    ProfileBox->setCurrentIndex(std::max(0, int(ProfileBox->findText(current))));
    showProfile(ProfileBox->currentIndex());

    connect(LoginButton, &QPushButton::clicked, this, &TForm42::LoginClick);
    connect(QuitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(NewButton, &QPushButton::clicked, this, &TForm42::NewClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TForm42::BrowseClick);
    // The buttons beside the boxes keep their whole captions; the boxes take the rest.
    for (QPushButton *b : {NewButton, BrowseButton})
        b->setMinimumWidth(b->sizeHint().width());
    PortBox->setMaximumWidth(fontMetrics().averageCharWidth() * 12);
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);
}

TForm42::~TForm42() = default;

void TForm42::showProfile(int index)
{
    // value() yields a default Profile for an index out of range, so an empty box shows blank
    // fields rather than failing.
    const Profile p = profiles.value(index);
    // A profile that is not an office one keeps every connection field disabled, so only the
    // buttons can be used.
    for (QWidget *w : std::initializer_list<QWidget *>{HostEdit, PortBox, DatabaseEdit, CaEdit, BrowseButton,
                                                       UserEdit, PasswordEdit, RememberBox})
        w->setEnabled(p.office);
    HostEdit->setText(p.hosts.join(u", "_s));
    PortBox->setValue(int(p.port));
    DatabaseEdit->setText(p.database);
    CaEdit->setText(p.caFile);
    UserEdit->setText(p.user);
    RememberBox->setChecked(p.rememberPassword);
    // Cleared before any keyring read, so switching profiles never carries one profile's password
    // into another.
    PasswordEdit->clear();
    ErrorLabel->hide();
    // The keyring is asked only when the profile remembers a password for a named user. An empty
    // result with no error means nothing was stored and passes silently; a read error is shown,
    // with focus on the password field.
    if (p.office && p.rememberPassword && !p.user.isEmpty()) {
        QString error;
        if (const auto kept = keyring::read(p.keyringKey(), &error))
            PasswordEdit->setText(*kept);
        else if (!error.isEmpty())
            fail(u"A kulcstartóból nem olvasható ki a jelszó (%1); írja be."_s.arg(error), PasswordEdit);
    }
    (p.office ? (p.user.isEmpty() ? static_cast<QWidget *>(UserEdit) : PasswordEdit) : LoginButton)
        ->setFocus();
}

Profile TForm42::shownProfile() const
{
    // A profile that is not an office one comes back exactly as saved, since its disabled fields
    // were never editable.
    Profile p = profiles.value(ProfileBox->currentIndex());
    if (!p.office)
        return p;
    p.hosts.clear();
    // Each host is trimmed and blank pieces are dropped: "a, ,b," becomes the two hosts "a" and
    // "b".
    for (const QString &h : HostEdit->text().split(u',', Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty())
            p.hosts << h.trimmed();
    p.port = unsigned(PortBox->value());
    p.database = DatabaseEdit->text().trimmed();
    p.caFile = CaEdit->text().trimmed();
    p.user = UserEdit->text().trimmed();
    p.rememberPassword = RememberBox->isChecked();
    return p;
}

// Focusing the field and selecting its text lets the clerk retype over the wrong value at once.
void TForm42::fail(const QString &text, QWidget *focus)
{
    ErrorLabel->setText(text);
    ErrorLabel->show();
    if (focus) {
        focus->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(focus))
            e->selectAll();
    }
}

void TForm42::LoginClick()
{
    const Profile p = shownProfile();
    // Only the missing host and the missing user get their own field; any other gap named by
    // incomplete() sends focus to the CA field.
    if (const QString missing = p.incomplete(); !missing.isEmpty()) {
        fail(missing, p.hosts.isEmpty() ? HostEdit : p.user.isEmpty() ? UserEdit : CaEdit);
        return;
    }
    ErrorLabel->hide();
    setCursor(Qt::WaitCursor);
    try {
        // The data module's constructor does the connecting, so a failure arrives as an exception
        // and the window stays open for another try.
        connected = std::make_unique<TData>(p.settings(PasswordEdit->text()));
    } catch (const LoginFailure &e) {
        unsetCursor();
        using R = LoginFailure::Reason;
        // Reasons with no field of their own give a null focus, which leaves the current focus
        // where it was.
        QWidget *focus = e.reason() == R::BadPassword      ? static_cast<QWidget *>(PasswordEdit)
                         : e.reason() == R::BadCertificate ? CaEdit
                         : e.reason() == R::NoDatabase     ? DatabaseEdit
                         : e.reason() == R::NoServer       ? HostEdit
                                                           : nullptr;
        fail(e.explanation(), focus);
        return;
    } catch (const DbError &e) {
        unsetCursor();
        fail(u"Az adatbázishoz nem sikerült kapcsolódni: %1"_s.arg(e.text()), nullptr);
        return;
    }
    unsetCursor();
    // The connection that worked is the one offered next time; the password goes to the keyring
    // only when the clerk asked, and is forgotten there when they no longer ask.
    const bool remembered = profiles[ProfileBox->currentIndex()].rememberPassword;
    // Both the remember flag and the old key are read before the next line overwrites the stored
    // profile, since only they show what the keyring may still hold.
    const QString oldKey = profiles[ProfileBox->currentIndex()].keyringKey();
    profiles[ProfileBox->currentIndex()] = p;
    Profiles::save(profiles, p.name);
    if (p.office) {
        QString error;
        // A password kept under the connection's earlier name (another user or server) goes.
        if (remembered && oldKey != p.keyringKey())
            keyring::remove(oldKey, &error);
        if (p.rememberPassword)
            keyring::write(p.keyringKey(), PasswordEdit->text(), &error);
        else if (remembered)
            keyring::remove(p.keyringKey(), &error);
        // A keyring failure is only logged: the login has already succeeded and is not undone.
        if (!error.isEmpty())
            qWarning("keyring: %s", qPrintable(error));
    }
    // Cleared so the password does not stay in the widget after the window is accepted.
    PasswordEdit->clear();
    accept();
}

void TForm42::openedFromMenu()
{
    // Only the caption and tooltip change; the button still rejects, and the caller decides what
    // rejecting means.
    QuitButton->setText(u"Mégsem"_s);
    QuitButton->setToolTip(u"A program a mostani kapcsolattal fut tovább"_s);
}

std::unique_ptr<TData> TForm42::takeData()
{
    // Moving leaves connected null, so a second call returns null.
    return std::move(connected);
}

void TForm42::NewClick()
{
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, u"Új kapcsolat"_s, u"A kapcsolat neve (például: Iroda):"_s,
                              QLineEdit::Normal, QString(), &ok)
            .trimmed();
    // A cancelled dialog or a blank name adds nothing.
    if (!ok || name.isEmpty())
        return;
    // Names must be unique, because the saved current connection is looked up by name with
    // findText.
    if (ProfileBox->findText(name) >= 0) {
        fail(u"Már van „%1” nevű kapcsolat."_s.arg(name), nullptr);
        return;
    }
    Profile p;
    p.name = name;
    p.office = true;
    // Appended to both lists in the same order to keep indices aligned. Selecting the new item
    // fires showProfile, which enables and shows the empty office profile.
    profiles << p;
    ProfileBox->addItem(name);
    ProfileBox->setCurrentIndex(ProfileBox->count() - 1);
    HostEdit->setFocus();
}

void TForm42::BrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(this, u"A CA-tanúsítvány fájlja"_s, CaEdit->text(),
                                                      u"Tanúsítványok (*.pem *.crt);;Minden fájl (*)"_s);
    // A cancelled file dialog returns an empty name and leaves the field as it was.
    if (!file.isEmpty())
        CaEdit->setText(file);
}
