#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QString>

class QLabel;

// Tells a screen reader a label's new text, politely, once its changes pause
// for a moment: a user who types and stops hears the length the result label
// shows, and is not interrupted while typing.
class LengthAnnouncer : public QObject
{
    Q_OBJECT

public:
    // An announcer of `label`'s text, living as long as the label; what the
    // label shows now counts as said.
    static LengthAnnouncer *attach(QLabel *label);

    // The label's text changed: it is announced once it has stayed so for the pause.
    void restart();

    // How long the label's text stays unchanged before it is announced, in milliseconds.
    static constexpr int pause = 1000;

    // What was last announced.
    QString announced() const { return announced_; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    explicit LengthAnnouncer(QLabel *label);
    void announce();

    QLabel *label_;
    QBasicTimer timer_;
    QString announced_;
};
