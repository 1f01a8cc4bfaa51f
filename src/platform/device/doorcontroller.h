#pragma once
// The door controller (a turnstile or door reader) as the door monitor meets it: each
// tick it is asked for the one request waiting, and it is told whether that request opens
// the door. The controller of the shop speaks through a watched folder: it drops one
// empty request file per card swipe, `A<card>.TXT` for an entry and any other first
// letter for an exit, and reads the answer `A1.TXT` / `A0.TXT` (entry: open / stay
// closed) or `B1.TXT` / `B0.TXT` (exit). Only the names carry meaning; a request's
// content is never read and an answer holds nothing.
//
// A request names its file by name and by identity (device, inode, size and change time),
// so a request seen again after a crash can be told from a new swipe of the same card.
#include <QChar>
#include <QString>

#include <optional>

namespace memberpos::device {

struct DoorRequest {
    QString name;     // the file's name as listed, in upper case
    QString identity; // the file's identity while it exists
    QChar letter;     // 'A' entry, any other letter exit
    QString card;     // the name without its letter and ".TXT", trimmed
};

class DoorController {
public:
    virtual ~DoorController() = default;
    // This tick's request, or none. On a failure (the folder cannot be listed) none, with
    // error() saying why.
    virtual std::optional<DoorRequest> request() = 0;
    // True while the request's file is still the one that was listed (same identity).
    virtual bool stillThere(const DoorRequest& request) = 0;
    // Removes the request; true when it is gone.
    virtual bool remove(const DoorRequest& request) = 0;
    // Gives the answer to a request of `letter`: the door opens or stays closed.
    virtual bool reply(QChar letter, bool open) = 0;
    virtual QString error() const = 0;
};

// The watched folder of the shop's controller. Only the listed request files and the
// four answers are ever touched.
class FolderDoorController final : public DoorController {
public:
    explicit FolderDoorController(QString folder);
    std::optional<DoorRequest> request() override;
    bool stillThere(const DoorRequest& request) override;
    bool remove(const DoorRequest& request) override;
    bool reply(QChar letter, bool open) override;
    QString error() const override { return error_; }
    const QString& folder() const { return folder_; }

    // The name of the answer file for a request letter and a verdict.
    static QString answerName(QChar letter, bool open);

private:
    QString pathOf(const DoorRequest& request) const;

    QString folder_;
    QString error_;
    QString listedName_; // the listed request's name as it is on disk
    QString listedUpper_;
};

// The identity of a file: device, inode, size and change time; empty when it is gone.
QString fileIdentity(const QString& path);

} // namespace memberpos::device
