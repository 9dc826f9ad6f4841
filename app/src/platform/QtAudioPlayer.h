#pragma once

#include "platform/AudioPlayer.h"

#include <QHash>
#include <QUrl>

class QMediaPlayer;
class QAudioOutput;

namespace zanfolino {

// Sound through QtMultimedia: one media player per loaded sound, since the app plays one
// effect at a time and a new playback of a sound replaces its previous one.
class QtAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // `packageRoot` is where packaged paths start, e.g. "qrc:/Zanfolino/assets/".
    explicit QtAudioPlayer(QUrl packageRoot, QObject* parent = nullptr);
    ~QtAudioPlayer() override;

    SoundId load(const QString& path) override;
    void release(SoundId sound) override;
    ChannelId play(SoundId sound) override;
    void stop(ChannelId channel) override;
    void setVolume(qreal volume) override;
    void setAmbientMode() override;

private:
    struct Sound {
        QMediaPlayer* player = nullptr;
        QAudioOutput* output = nullptr;
        bool failed = false;
    };

    QUrl _packageRoot;
    qreal _volume = 1;
    SoundId _next = 1;
    QHash<SoundId, Sound> _sounds;
};

}  // namespace zanfolino
