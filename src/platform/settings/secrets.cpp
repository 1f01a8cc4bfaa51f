/*
 * Seals text into a printable value and opens it again with OpenSSL's AES-256-GCM, under a 32-byte
 * key that is read from its file for each operation. Encrypting loads the key, creates it when the
 * file is absent, and throws on failure. Decrypting checks the shape of the value first, then
 * loads the key, and reports failure as nullopt without creating anything. Reading a setting sits
 * on top and either decrypts or passes old plain text through. Both directions share one byte
 * layout, so a change to it must be made in both.
 */
#include "platform/settings/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace memberpos::settings {

namespace {

constexpr int kKeyLength = 32;
constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;
const QString kPrefix = QStringLiteral("enc1:");
// Bound to every value so a ciphertext made for another purpose with the same key is refused.
constexpr unsigned char kAad[] = "memberpos secret v1";

// Holds key material; wiped before the memory is given back.
class KeyBytes {
public:
    KeyBytes() { std::memset(bytes_, 0, sizeof bytes_); }
    ~KeyBytes() { OPENSSL_cleanse(bytes_, sizeof bytes_); }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }

private:
    unsigned char bytes_[kKeyLength];
};

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

bool readAll(int fd, unsigned char* buf, int len)
{
    int got = 0;
    while (got < len) {
        const ssize_t n = ::read(fd, buf + got, static_cast<size_t>(len - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<int>(n);
    }
    // The file must hold exactly the key: anything after it means it is not ours.
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;
}

bool writeAll(int fd, const unsigned char* buf, int len)
{
    int done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd, buf + done, static_cast<size_t>(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<int>(n);
    }
    return true;
}

// Reads the key file; false when it does not exist. Throws when it exists but is unusable,
// so a damaged key is never silently replaced (that would lose every stored secret).
bool loadKey(const QString& path, KeyBytes& key)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as no key yet. Another failure, such as denied permission,
        // throws, so keyForWriting() does not go on to create a second key.
        if (errno == ENOENT)
            return false;
        throw std::runtime_error("cannot read the installation key file " + path.toStdString() +
                                 ": " + std::strerror(errno));
    }
    struct stat st {};
    // 077 masks the group and other bits: mode 0640 leaves 040 and is tightened, while 0600 leaves
    // 0 and is not touched.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600); // a key readable by others is tightened, never trusted wider
    const bool ok = readAll(fd, key.data(), kKeyLength);
    ::close(fd);
    if (!ok)
        throw std::runtime_error("the installation key file " + path.toStdString() +
                                 " is damaged (it must hold exactly 32 bytes)");
    return true;
}

// Creates the key file with a fresh random key. The key is written to a private temporary
// file and linked into place, so two processes starting together agree on one key and no
// reader ever sees a half-written file.
void createKey(const QString& path, KeyBytes& key)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create the folder of the installation key " +
                                 dir.toStdString());
    if (RAND_bytes(key.data(), kKeyLength) != 1)
        throw std::runtime_error("no random source for the installation key");

    // The temporary file sits in the key's own folder because a hard link cannot cross file
    // systems. mkstemp() replaces the X's in tmpl, which then holds the real name for link() and
    // unlink().
    QByteArray tmpl = QFile::encodeName(dir + QStringLiteral("/.install.key.XXXXXX"));
    const int fd = ::mkstemp(tmpl.data()); // mode 0600
    if (fd < 0)
        throw std::runtime_error("cannot create the installation key in " + dir.toStdString() +
                                 ": " + std::strerror(errno));
    ::fchmod(fd, 0600);
    // fsync() comes before the link, so the final name is not given to data that is still
    // unwritten.
    const bool written = writeAll(fd, key.data(), kKeyLength) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.constData());
        throw std::runtime_error("cannot write the installation key in " + dir.toStdString());
    }
    const QByteArray native = QFile::encodeName(path);
    // link() fails with EEXIST when the name is taken, where rename() would replace the file; this
    // is what lets the first process win.
    const int linked = ::link(tmpl.constData(), native.constData());
    // Saved now because unlink() may change errno.
    const int linkErrno = errno;
    ::unlink(tmpl.constData());
    if (linked != 0) {
        // loadKey() overwrites the key generated above with the winner's, so both processes
        // encrypt under the same one.
        if (linkErrno == EEXIST && loadKey(path, key))
            return; // another process made it first: use that one
        throw std::runtime_error("cannot place the installation key at " + path.toStdString() +
                                 ": " + std::strerror(linkErrno));
    }
}

void keyForWriting(KeyBytes& key)
{
    const QString path = Secrets::keyFilePath();
    if (!loadKey(path, key))
        createKey(path, key);
}

// Never creates a key, since a new one could not open a value sealed earlier. Missing and damaged
// files both give false.
bool keyForReading(KeyBytes& key)
{
    try {
        return loadKey(Secrets::keyFilePath(), key);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<QByteArray> decodePayload(const QString& stored)
{
    if (!stored.startsWith(kPrefix))
        return std::nullopt;
    const QByteArray b64 = stored.mid(kPrefix.size()).toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    // The smallest payload is 28 bytes, that of an empty text: 12 of nonce, 16 of tag and no
    // ciphertext. decrypt() relies on this check for its length arithmetic.
    if (!decoded || decoded.decoded.size() < kNonceLength + kTagLength)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

QString Secrets::keyFilePath()
{
    const QString overridden = qEnvironmentVariable("MEMBERPOS_KEY_FILE");
    if (!overridden.isEmpty())
        return overridden;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/memberpos/install.key");
}

QString Secrets::encrypt(const QString& plain)
{
    KeyBytes key;
    keyForWriting(key);

    // A new nonce is drawn on each call because GCM must not repeat one under the same key. Equal
    // texts therefore give different stored values.
    unsigned char nonce[kNonceLength];
    if (RAND_bytes(nonce, kNonceLength) != 1)
        throw std::runtime_error("no random source for encryption");

    const QByteArray in = plain.toUtf8();
    // GCM output is as long as its input: a 5-byte text takes 12 + 5 + 16 = 33 bytes, which become
    // 44 base64 characters after the prefix.
    QByteArray out(kNonceLength + in.size() + kTagLength, Qt::Uninitialized);
    std::memcpy(out.data(), nonce, kNonceLength);
    auto* ct = reinterpret_cast<unsigned char*>(out.data() + kNonceLength);

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    // The cipher is set first without a key, since the nonce length must be fixed before the nonce
    // is given. The last call has no output buffer, so its input is authenticated but not
    // encrypted; decrypt() must feed the same bytes.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, kAad, sizeof kAad - 1);
    if (ok && !in.isEmpty()) {
        ok = EVP_EncryptUpdate(ctx.get(), ct, &len,
                               reinterpret_cast<const unsigned char*>(in.constData()),
                               static_cast<int>(in.size()));
        total = len;
    }
    // For GCM this step writes no bytes and sets len to 0; it completes the tag, which can be
    // fetched only afterwards.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), ct + total, &len);
    total += len;
    ok = ok && total == in.size() &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, ct + total);
    if (!ok)
        throw std::runtime_error("encryption failed");
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> Secrets::decrypt(const QString& stored)
{
    const auto payload = decodePayload(stored);
    if (!payload)
        return std::nullopt;
    KeyBytes key;
    if (!keyForReading(key))
        return std::nullopt;

    const auto* nonce = reinterpret_cast<const unsigned char*>(payload->constData());
    const int ctLen = static_cast<int>(payload->size()) - kNonceLength - kTagLength;
    const auto* ct = nonce + kNonceLength;
    QByteArray tag = payload->right(kTagLength);

    QByteArray plain(ctLen, Qt::Uninitialized);
    auto* pt = reinterpret_cast<unsigned char*>(plain.data());
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, kAad, sizeof kAad - 1);
    if (ok && ctLen > 0) {
        ok = EVP_DecryptUpdate(ctx.get(), pt, &len, ct, ctLen);
        total = len;
    }
    // The expected tag must be set before the final call, which succeeds only when it matches.
    // Until then the bytes in plain are unverified.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) &&
         EVP_DecryptFinal_ex(ctx.get(), pt + total, &len) > 0;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        return std::nullopt;
    }
    total += len;
    QString result = QString::fromUtf8(plain.constData(), total);
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    return result;
}

bool Secrets::isEncrypted(const QString& stored)
{
    // Looks at the shape alone: a value sealed under another key still gives true. A plain
    // password such as enc1:abc gives false, being too short.
    return decodePayload(stored).has_value();
}

Secrets::Read Secrets::read(const QString& stored)
{
    Read r;
    if (isEncrypted(stored)) {
        // On failure plain stays empty and needsRewrite false, so the caller is not told to
        // overwrite a value that the right key could still open.
        if (auto plain = decrypt(stored))
            r.plain = *plain;
        else
            r.ok = false;
        return r;
    }
    // A value from before secrets were protected: usable as it stands, to be stored again
    // encrypted. Nothing stored means nothing to protect.
    r.plain = stored;
    r.needsRewrite = !stored.isEmpty();
    return r;
}

} // namespace memberpos::settings
