#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Where the station keeps its secrets (the service password, the certificate
// passphrase): the system keyring, or nowhere but memory.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // False when no keyring answered; the secret then stays in memory only.
    virtual bool store(const QString &key, const QString &secret) = 0;
    virtual std::optional<QString> load(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
};

// A store that keeps nothing: for stations without a keyring, and for tests.
class MemorySecretStore : public SecretStore
{
public:
    explicit MemorySecretStore(bool acceptsSecrets = false) : m_accepts(acceptsSecrets) {}

    bool store(const QString &key, const QString &secret) override;
    std::optional<QString> load(const QString &key) override;
    void remove(const QString &key) override;

private:
    bool m_accepts;
    QHash<QString, QString> m_secrets;
};

// The system keyring through QtKeychain, when the build has it.
class KeyringSecretStore : public SecretStore
{
public:
    static bool isBuilt();

    bool store(const QString &key, const QString &secret) override;
    std::optional<QString> load(const QString &key) override;
    void remove(const QString &key) override;
};

// What the station tells when it asks the service password at start: no
// keyring gave it (rememberAsked: the settings ask to remember it), and it
// lives in memory only.
QString servicePasswordPromptReason(bool rememberAsked);
