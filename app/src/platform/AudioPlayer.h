#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// Playback of the short sound files packaged with the app. A sound is loaded once and played
// any number of times; each play() starts a new playback and answers its channel.
// Without an audio device playback is silent and reports nothing.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using SoundId = quint64;
    using ChannelId = quint64;
    static constexpr SoundId NoSound = 0;
    static constexpr ChannelId NoChannel = 0;

    using QObject::QObject;

    // Starts loading a packaged sound file (a path relative to the package, "sounds/…").
    // NoSound when it fails at once; a later failure is reported by loadFailed().
    virtual SoundId load(const QString& path) = 0;
    virtual void release(SoundId sound) = 0;
    // Plays a loaded sound from its start; NoChannel when it cannot play.
    virtual ChannelId play(SoundId sound) = 0;
    // Stops a playback; unknown or finished channels are ignored.
    virtual void stop(ChannelId channel) = 0;
    // Volume of all the app's sound output, 0 (silent) to 1.
    virtual void setVolume(qreal volume) = 0;
    // Mixes with other apps' audio and follows the device's silent setting.
    virtual void setAmbientMode() = 0;

signals:
    void loadFailed(zanfolino::AudioPlayer::SoundId sound);
};

}  // namespace zanfolino
