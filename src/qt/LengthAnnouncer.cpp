// Announces a label's new text to screen readers once its changes pause.
#include "LengthAnnouncer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QLabel>

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Before the toolkit had announcements: the announcer is a notification
// that shows with the text to say, which screen readers speak as it shows.
class AnnouncementAccessible : public QAccessibleObject
{
public:
    explicit AnnouncementAccessible(LengthAnnouncer *announcer)
        : QAccessibleObject(announcer)
    {
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? announcer()->announced() : QString();
    }
    QAccessible::State state() const override { return {}; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

private:
    LengthAnnouncer *announcer() const { return static_cast<LengthAnnouncer *>(object()); }
};

QAccessibleInterface *describeAnnouncer(const QString &, QObject *object)
{
    auto *announcer = qobject_cast<LengthAnnouncer *>(object);
    return announcer ? new AnnouncementAccessible(announcer) : nullptr;
}
#endif

} // namespace

LengthAnnouncer *LengthAnnouncer::attach(QLabel *label)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    static const bool described = (QAccessible::installFactory(describeAnnouncer), true);
    Q_UNUSED(described);
#endif
    return new LengthAnnouncer(label);
}

LengthAnnouncer::LengthAnnouncer(QLabel *label)
    : QObject(label)
    , label_(label)
    , announced_(label->text()) // what the window opened with is read with it, not announced
{
}

void LengthAnnouncer::restart()
{
    timer_.start(pause, this);
}

void LengthAnnouncer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer_.timerId())
        return QObject::timerEvent(event);
    timer_.stop();
    announce();
}

// Only a length that differs from the one last said.
void LengthAnnouncer::announce()
{
    const QString text = label_->text();
    if (text == announced_)
        return;
    announced_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(label_, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}
