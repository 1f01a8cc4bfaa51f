#pragma once
// Secrets the program must send on (central-server and shared-store passwords) are kept
// encrypted at rest with AES-256-GCM under a per-installation key that lives outside the
// working folder, readable only by the user who runs the program.
#include <QByteArray>
#include <QString>
#include <optional>

namespace memberpos::settings {

class Secrets {
public:
    // The key file; by default $XDG_CONFIG_HOME/memberpos/install.key (~/.config/...),
    // created with mode 0600 on first use. MEMBERPOS_KEY_FILE overrides it (tests).
    static QString keyFilePath();

    // "enc1:" followed by base64(nonce | ciphertext | tag). Never logs the plain text.
    static QString encrypt(const QString& plain);
    // Decrypts a value written by encrypt(); nullopt when it is not such a value or the
    // key does not open it.
    static std::optional<QString> decrypt(const QString& stored);
    // True for a value written by encrypt().
    static bool isEncrypted(const QString& stored);
    // A stored value that may still be plain (an old settings file): the plain text, and
    // whether the caller must write the value back encrypted.
    struct Read {
        QString plain;
        bool needsRewrite = false;
        bool ok = true; // false when an encrypted value cannot be opened
    };
    static Read read(const QString& stored);
};

} // namespace memberpos::settings
