#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QString>

class QLabel;
class TEdit;

// Tells a screen reader the result label's new text, politely, once the
// user stops changing the field's text for a moment: a user who types and
// stops hears the length, and is not interrupted while typing.
class LengthAnnouncer : public QObject
{
    Q_OBJECT

public:
    // Announces `label`'s text after each pause in `field`'s changes; lives as long as the label.
    static void attach(QLabel *label, TEdit *field);

    // How long the field's text stays unchanged before the label is announced, in milliseconds.
    static constexpr int pause = 1000;

    // What was last announced.
    QString announced() const { return announced_; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    LengthAnnouncer(QLabel *label, TEdit *field);
    void restart();
    void announce();

    QLabel *label_;
    QBasicTimer timer_;
    QString announced_;
};
