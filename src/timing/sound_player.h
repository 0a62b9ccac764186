#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "timing/sound_envelope.h"

class QAudioOutput;
class QMediaPlayer;

namespace quadlift {

// The animatic's sound: played along with the panels, and its envelope read
// once in the background for the time bar. The play clock times the
// pictures; the sound is only started, paused and moved with them. The
// player is made at the first play, so a window whose sound never plays
// never opens the sound device (there may be none).
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Another file (empty: no sound); its envelope follows.
    void set_file(const QString& path);
    const QString& file() const { return file_; }
    const SoundEnvelope& envelope() const { return envelope_; }
    bool reading() const { return reader_.isRunning(); }

    void play_from(std::int64_t microseconds);
    void pause();
    void seek(std::int64_t microseconds);

signals:
    void envelope_ready();
    // Why the sound cannot be read or played; the panels play on without it.
    void problem(const QString& text);

private:
    bool ready_to_play();

    QString file_;
    SoundEnvelope envelope_;
    QFutureWatcher<SoundEnvelopeRead> reader_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    bool failed_ = false;  // said once per file
};

}  // namespace quadlift
