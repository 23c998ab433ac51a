/*
 * Builds the dock's controls once, wires them to signals that report the user's edits, and
 * refreshes them from a KeyedAnimation and a TimelineView. Data comes in through Show(), which
 * keeps a copy in shown_ so that the selected key's time can be filled in later without asking the
 * owner. The flag showing_ is shared by the handlers: while it is set, values written by the code
 * are not reported as edits. Nothing here changes the animation, so an edit lasts only if the
 * owner calls Show() again with the result.
 */
#include "app/TimelinePanel.h"

#include "animation/TimelineEdit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Hands back the concrete widget type, so a control can be created, named and stored in one
// expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Three decimals give the field the same one-millisecond step as the slider.
QDoubleSpinBox* SecondsField(const char* name)
{
    auto* field = Named(new QDoubleSpinBox, name);
    field->setDecimals(3);
    field->setRange(0.0, kMaxKeyTime);
    field->setSingleStep(0.1);
    field->setSuffix(QStringLiteral(" s"));
    field->setKeyboardTracking(false); // taken when typing ends, not at every digit
    return field;
}

// The cap comes before the conversion, so the slider's range never ends beyond kMaxKeyTime.
// Rounding picks the nearest step: 1.2346 s gives 1235, where a plain cast would give 1234.
int Milliseconds(double seconds)
{
    return int(std::lround(std::min(seconds, kMaxKeyTime) * 1000.0));
}

} // namespace

TimelinePanel::TimelinePanel(QWidget* parent) : QWidget(parent)
{
    slider_ = Named(new QSlider(Qt::Horizontal), "timelineSlider");
    slider_->setToolTip(tr("The moment of the timeline shown in the picture"));
    time_ = SecondsField("timelineTime");
    keys_ = Named(new QListWidget, "timelineKeys");
    keys_->setToolTip(tr("Double-click a key to show it"));
    // Four keys in view; more scroll.
    keys_->setMaximumHeight(keys_->fontMetrics().height() * 5);
    setKey_ = Named(new QPushButton(tr("Add key")), "timelineSetKey");
    deleteKey_ = Named(new QPushButton(tr("Delete key")), "timelineDeleteKey");
    goTo_ = Named(new QPushButton(tr("Go to key")), "timelineGoToKey");
    keyTime_ = SecondsField("timelineKeyTime");
    keyTime_->setToolTip(tr("Type a time to move the selected key there"));
    play_ = Named(new QPushButton(tr("Play")), "timelinePlay");
    loop_ = Named(new QComboBox, "timelineLoop");
    // The items must stay in the numeric order of LoopMode: the handler casts the row to the enum
    // and Show() casts it back.
    loop_->addItems({tr("Once"), tr("Cycle"), tr("There and back")});
    path_ = Named(new QComboBox, "timelinePath");
    // The same holds here for CentrePath.
    path_->addItems({tr("Linear"), tr("Smooth")});
    path_->setToolTip(tr("How the frames' centres travel between keys"));
    loop_->setToolTip(tr("How the timeline runs from its last key"));
    fps_ = Named(new QSpinBox, "timelineFps");
    fps_->setToolTip(tr("Frames a second of playback and of \"Save animation\""));
    fps_->setRange(kMinAnimationFps, kMaxAnimationFps);
    fps_->setKeyboardTracking(false);
    edited_ = Named(new QLabel, "timelineEdited");
    edited_->setWordWrap(true);
    showTimeline_ = Named(new QPushButton(tr("Show timeline")), "timelineShowTimeline");
    showTimeline_->setToolTip(tr("Show the timeline's moment, dropping the edit"));
    // The note comes and goes; the dock keeps its height, so the picture
    // above it keeps its size.
    for (QWidget* w : {static_cast<QWidget*>(edited_), static_cast<QWidget*>(showTimeline_)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set on the widget again.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    exportNote_ = Named(new QLabel, "timelineExportNote");
    exportNote_->setWordWrap(true);

    // A strip under the picture: the time across the top, the keys on the
    // left, what edits them on the right, the notes below.
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(play_);
    timeRow->addWidget(slider_, 1);
    timeRow->addWidget(time_);

    auto* keyButtons = new QHBoxLayout;
    keyButtons->addWidget(setKey_);
    keyButtons->addWidget(deleteKey_);
    keyButtons->addWidget(goTo_);
    auto* settings = new QFormLayout;
    settings->addRow(tr("Key time:"), keyTime_);
    auto* choices = new QHBoxLayout;
    choices->addWidget(loop_);
    choices->addWidget(path_);
    choices->addWidget(new QLabel(tr("Fps:")));
    choices->addWidget(fps_);
    settings->addRow(tr("Loop:"), choices);
    auto* editing = new QVBoxLayout;
    editing->addLayout(keyButtons);
    editing->addLayout(settings);
    editing->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(keys_, 1);
    middle->addLayout(editing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(timeRow);
    layout->addLayout(middle, 1);
    auto* editedRow = new QHBoxLayout;
    editedRow->addWidget(edited_, 1);
    editedRow->addWidget(showTimeline_);
    layout->addLayout(editedRow);
    layout->addWidget(exportNote_);

    // The slider and the time field report the same signal and do not update each other; they
    // agree again at the next Show(). Dividing by 1000.0 keeps the fraction, so 1250 becomes 1.25
    // s.
    connect(slider_, &QSlider::valueChanged, this, [this](int ms) {
        if (!showing_)
            emit timeChosen(ms / 1000.0);
    });
    connect(time_, &QDoubleSpinBox::valueChanged, this, [this](double s) {
        if (!showing_)
            emit timeChosen(s);
    });
    connect(setKey_, &QPushButton::clicked, this, &TimelinePanel::setKeyClicked);
    // The row is -1 when nothing is selected, and no index is sent then.
    connect(deleteKey_, &QPushButton::clicked, this, [this] {
        if (SelectedKey() >= 0)
            emit deleteKeyClicked(SelectedKey());
    });
    connect(goTo_, &QPushButton::clicked, this, [this] {
        if (SelectedKey() >= 0)
            emit goToKey(SelectedKey());
    });
    // The row comes from the item clicked, not from the selection.
    connect(keys_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit goToKey(keys_->row(item)); });
    // This also runs while Show() rebuilds the list, so ShowSelectedKey() has to cope with being
    // called halfway through.
    connect(keys_, &QListWidget::currentRowChanged, this, [this] { ShowSelectedKey(); });
    connect(keyTime_, &QDoubleSpinBox::valueChanged, this, [this](double s) {
        if (!showing_ && SelectedKey() >= 0)
            emit keyMoved(SelectedKey(), s);
    });
    connect(play_, &QPushButton::clicked, this, &TimelinePanel::playClicked);
    connect(showTimeline_, &QPushButton::clicked, this, &TimelinePanel::showTimelineClicked);
    connect(loop_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!showing_)
            emit loopChosen(static_cast<LoopMode>(i));
    });
    connect(path_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!showing_)
            emit pathChosen(static_cast<CentrePath>(i));
    });
    connect(fps_, &QSpinBox::valueChanged, this, [this](int fps) {
        if (!showing_)
            emit fpsChosen(fps);
    });
    // Comes last because Show() writes to nearly every control, and puts texts and enabled states
    // in step with an animation just made. The handlers are already connected, but showing_ keeps
    // them quiet.
    Show(KeyedAnimation{}, TimelineView{});
}

void TimelinePanel::Show(const KeyedAnimation& animation, const TimelineView& view)
{
    showing_ = true;
    // Copied before the list is touched, since row changes below make ShowSelectedKey() read
    // shown_.
    shown_ = animation;
    const bool hasKeys = !animation.keys.empty();

    // Read before clear(), which leaves no row selected.
    const int selected = SelectedKey();
    keys_->clear();
    for (std::size_t i = 0; i < animation.keys.size(); ++i)
        keys_->addItem(tr("Key %1 at %2 s").arg(i + 1).arg(QString::fromStdString(TimeText(animation.keys[i].time))));
    // Keeps the row number, not the key itself. With row 3 selected and three keys left, row 2 is
    // chosen; with no selection or no keys the result is -1, which selects nothing.
    keys_->setCurrentRow(std::min(selected, int(animation.keys.size()) - 1));

    // The moment shown may lie past the last key, so the longer of the two counts. A period of 4 s
    // and a time of 6.5 s give a range of 0 to 7500 with the handle at 6500. The range is set
    // before the value, because a slider clamps its value to the range it has.
    const double span = std::max(hasKeys ? animation.Period() : 0.0, view.time) + 1.0;
    slider_->setRange(0, Milliseconds(span));
    slider_->setValue(Milliseconds(view.time));
    time_->setValue(view.time);

    // The lookup and the texts below use the same KeyTime() result, so the time named is the one
    // looked up. The index counts from 0, and the texts add 1 to match the list.
    const std::optional<int> at = KeyAt(animation, KeyTime(view.time));
    setKey_->setText(at ? tr("Update key") : tr("Add key"));
    setKey_->setToolTip(at ? tr("The set-up shown becomes key %1").arg(*at + 1)
                           : tr("The set-up shown becomes a key at %1 s")
                                 .arg(QString::fromStdString(TimeText(KeyTime(view.time)))));
    play_->setText(view.playing ? tr("Pause") : tr("Play"));
    play_->setEnabled(hasKeys);
    loop_->setCurrentIndex(static_cast<int>(animation.loop));
    path_->setCurrentIndex(static_cast<int>(animation.path));
    fps_->setValue(animation.fps);

    // Both parts of the note need a key as well as an edit; their text is set even while they are
    // hidden.
    edited_->setVisible(view.edited && hasKeys);
    showTimeline_->setVisible(view.edited && hasKeys);
    edited_->setText(at ? tr("The set-up shown was edited: \"Update key\" keeps it as key %1.").arg(*at + 1)
                        : tr("The set-up shown was edited: \"Add key\" keeps it at %1 s.")
                              .arg(QString::fromStdString(TimeText(KeyTime(view.time)))));
    // This text fills %1 below and the rate fills %2, because each arg() call replaces the lowest
    // marker left.
    const QString pictures = view.pictures == 1 ? tr("1 picture") : tr("%1 pictures").arg(view.pictures);
    exportNote_->setText(hasKeys ? tr("\"Save animation\" renders the timeline: %1 at %2 frames a second.")
                                       .arg(pictures)
                                       .arg(animation.fps)
                                 : tr("Add a key to start a timeline: \"Save animation\" then renders it."));
    showing_ = false;
    // Called directly because the row signal stays silent when the row was -1 and remains so, yet
    // the buttons must still be disabled. It guards its own write, so it can follow the reset of
    // showing_.
    ShowSelectedKey();
}

int TimelinePanel::SelectedKey() const
{
    return keys_->currentRow();
}

// The row change leads to ShowSelectedKey(), which updates the key's time and buttons; the owner
// gets no signal.
void TimelinePanel::SelectKey(int index)
{
    keys_->setCurrentRow(index);
}

void TimelinePanel::ShowSelectedKey()
{
    const int key = SelectedKey();
    // Checked at both ends, since during a rebuild the list and shown_ can differ in length.
    const bool valid = key >= 0 && key < int(shown_.keys.size());
    deleteKey_->setEnabled(valid);
    goTo_->setEnabled(valid);
    keyTime_->setEnabled(valid);
    // The old value is put back rather than false: when this runs inside Show(), clearing the flag
    // would make the controls set after it report edits.
    const bool was = showing_;
    showing_ = true;
    keyTime_->setValue(valid ? shown_.keys[std::size_t(key)].time : 0.0);
    showing_ = was;
}
