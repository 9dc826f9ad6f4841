#pragma once

#include "platform/AudioPlayer.h"

#include <QObject>
#include <QString>

namespace zanfolino {

// One sound effect: its identifier, its file and the playback started last.
class SoundObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)

public:
    explicit SoundObject(QObject* parent = nullptr);
    ~SoundObject() override;

    QString id() const { return _id; }
    void setId(const QString& id);
    QString fileName() const { return _fileName; }
    // Starts loading the file; a file that fails to load leaves the effect silent.
    void setFileName(const QString& fileName);
    bool hasSound() const { return _sound != AudioPlayer::NoSound; }

    // A new playback of the sound, if there is one.
    Q_INVOKABLE void play();
    // Stops the playback started last, if any.
    void stop();

signals:
    void idChanged();
    void fileNameChanged();

private:
    void release();

    QString _id;
    QString _fileName;
    AudioPlayer::SoundId _sound = AudioPlayer::NoSound;
    AudioPlayer::ChannelId _channel = AudioPlayer::NoChannel;
};

}  // namespace zanfolino
