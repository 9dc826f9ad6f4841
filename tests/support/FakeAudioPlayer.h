#pragma once

#include "platform/AudioPlayer.h"

#include <QList>
#include <QMap>
#include <QSet>

namespace zanfolino::test {

// Records what was loaded, played and stopped. Paths in failAtOnce do not load; failLater()
// reports a load error for a sound that loaded.
class FakeAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    SoundId load(const QString& path) override {
        loads.append(path);
        if (failAtOnce.contains(path)) {
            return NoSound;
        }
        const SoundId id = _nextSound++;
        _paths.insert(id, path);
        return id;
    }
    void release(SoundId sound) override { _paths.remove(sound); }
    ChannelId play(SoundId sound) override {
        if (!_paths.contains(sound)) {
            return NoChannel;
        }
        const ChannelId channel = _nextChannel++;
        _channels.insert(channel, _paths.value(sound));
        played.append(_paths.value(sound));
        playedAtVolume.append(volume);
        return channel;
    }
    void stop(ChannelId channel) override {
        if (_channels.contains(channel)) {
            stopped.append(_channels.take(channel));
        }
    }
    void setVolume(qreal value) override { volume = value; }
    void setAmbientMode() override { ambient = true; }

    // Reports a load error for the sound loaded from `path`.
    void failLater(const QString& path) {
        for (auto it = _paths.begin(); it != _paths.end(); ++it) {
            if (it.value() == path) {
                const SoundId id = it.key();
                _paths.erase(it);
                emit loadFailed(id);
                return;
            }
        }
    }

    QSet<QString> failAtOnce;
    QStringList loads;
    QStringList played;
    QList<qreal> playedAtVolume;
    QStringList stopped;
    qreal volume = 1;
    bool ambient = false;

private:
    SoundId _nextSound = 1;
    ChannelId _nextChannel = 1;
    QMap<SoundId, QString> _paths;
    QMap<ChannelId, QString> _channels;
};

}  // namespace zanfolino::test
