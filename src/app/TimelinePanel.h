// The timeline dock's controls: the keys in time order, the time (a slider
// across the timeline and an exact field), the selected key's time, and the
// buttons and choices that edit and play the timeline. A view only: it
// shows what Show() is given and reports what the user asks for through its
// signals; TimelineCommands decides what they do. Controls carry object
// names, which tests find them by.
//
// The slider spans the timeline's period plus a second (at least a second),
// so a new key can always be put just after the last; the time field goes
// to kMaxKeyTime.
#pragma once

#include "animation/KeyedAnimation.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

// What the panel shows besides the keys.
struct TimelineView {
    double time = 0.0;          // the moment shown, seconds
    bool playing = false;
    bool edited = false;        // the set-up was edited since the timeline showed it
    int pictures = 0;           // what "Save animation" renders; 0 when there are no keys
};

class TimelinePanel : public QWidget {
    Q_OBJECT
public:
    explicit TimelinePanel(QWidget* parent = nullptr);

    void Show(const KeyedAnimation& animation, const TimelineView& view);
    // The key the list selects, or -1.
    int SelectedKey() const;
    void SelectKey(int index);

    QSlider* slider() const { return slider_; }
    QDoubleSpinBox* timeField() const { return time_; }
    QListWidget* keyList() const { return keys_; }
    QPushButton* setKeyButton() const { return setKey_; }
    QPushButton* deleteKeyButton() const { return deleteKey_; }
    QDoubleSpinBox* keyTimeField() const { return keyTime_; }
    QPushButton* playButton() const { return play_; }
    QComboBox* loopChoice() const { return loop_; }
    QComboBox* pathChoice() const { return path_; }
    QSpinBox* fpsField() const { return fps_; }

signals:
    void timeChosen(double seconds);         // the slider moved or the field was edited
    void setKeyClicked();                    // "Add key" / "Update key"
    void deleteKeyClicked(int index);
    void keyMoved(int index, double seconds); // the key time field was edited
    void goToKey(int index);                 // a key double-clicked or "Go to key"
    void showTimelineClicked();              // "Show timeline": the moment, dropping an edit
    void playClicked();                      // "Play" / "Pause"
    void loopChosen(LoopMode loop);
    void pathChosen(CentrePath path);
    void fpsChosen(int fps);

private:
    void ShowSelectedKey();

    KeyedAnimation shown_;
    bool showing_ = false; // Show() is setting the controls: their signals are not the user's
    QSlider* slider_;
    QDoubleSpinBox* time_;
    QListWidget* keys_;
    QPushButton* setKey_;
    QPushButton* deleteKey_;
    QPushButton* goTo_;
    QDoubleSpinBox* keyTime_;
    QPushButton* play_;
    QComboBox* loop_;
    QComboBox* path_;
    QSpinBox* fps_;
    QLabel* edited_;
    QPushButton* showTimeline_;
    QLabel* exportNote_;
};
