/*
 * Keeps, reads and forgets passwords in the desktop keyring under one service name, each call
 * running a Qt Keychain job to its end through a local event loop in `run`. Reading and removing
 * treat a missing entry as no error, leaving the error text empty, while writing reports every
 * failure.
 */
#include "foundation/keyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"Zelvana"_s;

// Runs a keychain job to its end.
bool run(QKeychain::Job &job, QString *error, bool missingIsError = true)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError)
        return true;
    if (error)
        *error = (!missingIsError && job.error() == QKeychain::EntryNotFound) ? QString() : job.errorString();
    return false;
}
} // namespace

std::optional<QString> keyring::read(const QString &key, QString *error)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!run(job, error, false))
        return std::nullopt;
    return job.textData();
}

bool keyring::write(const QString &key, const QString &password, QString *error)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(password);
    return run(job, error);
}

bool keyring::remove(const QString &key, QString *error)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    QString e;
    // A missing entry counts as removed: `run` left `e` empty for it.
    if (run(job, &e, false) || e.isEmpty())
        return true;
    if (error)
        *error = e;
    return false;
}
