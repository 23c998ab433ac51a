// TForm1: the main window. It holds the document being edited and the
// program's one Generator, builds the OpenGL panel GLPanel1, every control
// and the splash, and wires them to the controllers that do the work
// (docs/ARCHITECTURE.md): SetupControlsView (the document's set-up in the
// controls), BrightnessEditor, FileCommands, IfsMenu, SourcePictureCommands,
// ExportCommands, FrameEditTool, AnimationLoop (the timer Timer1),
// PanelRedraw (the panel's redraw, "Fps:", the refills), WalkView (the
// random walk's redraw and worker), PictureSizeCommands, FrameCommands,
// CondensationColours, CommandLineOpen.
//
// How the class is organised (one file per concern):
//   Form1.cpp           building the window: the controls (MainWindowControls,
//                       held as `ui`), the controllers in order; FormCreate.
//   Form1Redraw.cpp     the redraw cycle: the panel's hooks, GLPanel1GLInit,
//                       the forwarders of the redraw (PanelRedraw), the timer,
//                       "Step", "Animate", the menus, "About...".
//   Form1Iteration.cpp  the image-based method's forwarders (GLPanel1RedrawIFS,
//                       the refill commands).
//   Form1Display.cpp    the forwarders of the brightness and the condensation
//                       colours, the display options.
//   Form1Editing.cpp    the forwarders of the mouse (FrameEditTool) and of the
//                       frame-set and view commands (FrameCommands).
//   Form1Walk.cpp       the random walk's forwarders (GLPanel1RedrawWalk)
//                       and the display styles.
//   Form1SetupFiles.cpp "Open...", "Save", "Save as...", and making the
//                       view of the set-up in the controls.
//   Form1Pictures.cpp   the "Images" page: the source picture's and the
//                       exports' forwarders, the timeline's animation export.
//   Form1ViewSize.cpp   the picture's size (PictureSizeCommands).
//   Form1History.cpp    undo and redo (TUndoHistory), the "Edit" menu, the
//                       title's "*", "Save changes?", the frame numbers
//                       panel and the keyboard nudges.
//   Form1Timeline.cpp   the "Timeline" dock and the animation file commands.
//   Form1Fit.cpp        "Fit frames to picture...".
//   Form1Desktop.cpp    what a desktop program is expected to do: the frame
//                       commands in "Edit", the "View" menu and the keys
//                       (TWindowMenus), recent
//                       files, dropped files, the status bar, and a set-up
//                       file named on the command line (CommandLineOpen).
// Each of those files defines its own Connect...Handlers(), which the
// constructor calls once the controls exist; a handler is bound there with
// Bind() (or Guarded() for a panel hook), so it runs through the error helper.
//
// Handlers are named after the control and the event (butrefillClick,
// GLPanel1MouseMove). Those that serve twin controls take the sender.
// Check boxes are bound on `toggled`, so a change from code fires the
// handler as a click does; spin boxes on valueChanged.
//
// Every bound handler runs through RecordAction: a control that changes the
// set-up (StepNames.h) records its change as one undo step.
//
// Errors: a handler reports a failure by throwing (std::exception) or by
// returning a non-empty QString; RunHandler (ErrorGuard.h) catches it and
// ReportError shows it in a message box with the timer held. No exception
// leaves a handler into Qt's event loop.
#pragma once

#include "GLPanel/GLPanel.h"
#include "app/Dialogs.h"
#include "app/ErrorGuard.h"
#include "app/MainWindowControls.h"
#include "document/SetupDocument.h"
#include "edit/UndoStep.h"
#include "io/Setup.h"
#include "model/Generator.h"
#include "model/Model.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <type_traits>

class QCloseEvent;
class AnimationLoop;
class BrightnessEditor;
class CommandLineOpen;
class CondensationColours;
class ExportCommands;
class FileCommands;
class FitCommands;
class FrameCommands;
class FrameEditTool;
class IfsMenu;
class PanelRedraw;
class PictureSizeCommands;
class SetupControlsView;
class SourcePictureCommands;
class TUndoHistory;
class TimelineCommands;
class Tsplash;
class WalkView;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `dialogs` answers every modal question; it must outlive the window.
    explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- Program state --------------------------------------------------
    // The set-up being edited: its model, file name and undo history. The
    // window shows it; what the controls hold is written into it before it
    // is saved.
    SetupDocument document;
    Model& model = document.model(); // the frame set and its settings
    Generator generator;  // the program's one random sequence (never reseeded)

    // ---- Redraw cycle (Form1Redraw.cpp) -----------------------------------
    // MarkChanged when asked, then one picture: MakeCurrent, GLPanel1Redraw,
    // Swap. Every handler that shows a change ends with it.
    void RedrawSequence(bool markChanged);
    void GLPanel1GLInit();      // GL state, then the default set (the document's start-up)
    void GLPanel1Redraw();      // the dispatcher: image-based or random walk
    // The animation timer and what holds it (AnimationLoop.h); the
    // handlers below forward to it.
    AnimationLoop* animation = nullptr;
    void Timer1Timer();         // one tick
    void Button4Click();        // "Step": three redraws
    void cbanimateClick();      // timer on exactly when "Animate" is checked
    void File1Click();          // a menu opens: timer off
    void ResumeAnimation();     // a menu closed: on when animating without the collage
    void About1Click();         // "About...": "Animate" off, splash shown
    void ShowSplash();

    // ---- Errors and dialogs --------------------------------------------------
    // Shows `message` in a message box; the animation timer is held while
    // the box is open and restored after.
    void ReportError(const QString& message);
    Dialogs& dialogs() { return dialogs_; }

    // ---- Image-based renderer (Form1Iteration.cpp) ---------------------------
    void GLPanel1RedrawIFS();
    // "Refill" (white), "Seed circle" (butSeed) and the hidden "Clear": the
    // picture and the iteration texture are replaced; no step, no rebuild.
    void butrefillClick(QObject* sender);

    // ---- Brightness, colours and display options (Form1Display.cpp) ----------
    // The brightness box, track bar and buttons (BrightnessEditor.h); their
    // handlers forward to it.
    std::unique_ptr<BrightnessEditor> brightness;
    void butdimClick(QObject* sender);       // "Dim" / "Brighter"
    void tbdimChange();                      // the track bar moved
    QString eddimChange();                   // the box's text changed
    QString eddimExit();                     // Return, or the box left
    void butbrResetClick();                  // "Reset"
    void cbshframesClick();                  // "Show frames" / "Show condensation set"
    void cbCollageClick();                   // the timer runs only without the collage
    void rbeqweightClick();                  // weight mode changed
    void udrseedChanging();                  // seed-circle size changed
    // The two condensation colours (CondensationColours.h), set to the
    // start colours by FormCreate.
    std::unique_ptr<CondensationColours> condensation;
    void seedcolrectMouseUp(QObject* sender);  // colour dialog for a condensation colour
    void Button8Click();                     // "Swap" the two condensation colours

    // ---- Mouse editing, frame-set and view commands (Form1Editing.cpp) --------
    // The mouse on the panel edits frames (FrameEditTool.h), the "Edit" and
    // "View" pages' commands change the frame set (FrameCommands.h); the
    // handlers forward to them.
    std::unique_ptr<FrameEditTool> frameEdit;
    std::unique_ptr<FrameCommands> frameCommands;
    void GLPanel1MouseDown(const PanelMouseEvent& event);
    void GLPanel1MouseMove(const PanelMouseEvent& event);
    void GLPanel1MouseUp(const PanelMouseEvent& event);
    // Makes `index` the selected frame (-1: none) and shows its colour in
    // "frcol" and its rotation speed, rounded, in "Vrot:". Showing never
    // changes the frame. With -1 both controls keep what they showed.
    void SelectFrame(int index);
    void frcolMouseUp();         // colour dialog for the selected frame's colour
    void rbeditframesClick();    // "Edit frames" / "Edit points"
    QString butcopyClick();      // "Add"; refuses when the set is full
    void butdelClick();          // "Delete"
    QString Button6Click();      // "Change base"; refuses past the stack's depth
    void Button7Click();         // "Change back"
    void butzoominClick(QObject* sender);  // zoom "in" / "out"
    void butbframeClick(QObject* sender);  // frame size "L" / "S"
    void cbRotateClick();        // "Rotate animation": also switches "Animate" on
    void udvrotdtChanging();     // "Speed": vrotdt := shown position / 10
    void udvrotChangingEx();     // "Vrot:": the user's speed for the selected frame

    // ---- Random walk and display styles (Form1Walk.cpp) -----------------------
    // The random-walk method (WalkView.h): its redraw, its worker and the
    // progress over the panel.
    std::unique_ptr<WalkView> walkView;
    void GLPanel1RedrawWalk();
    void walkLookChange(); // the look panel's edit: into the model, then the redraw sequence
    // The style list's change handler: the projection of the selected style
    // (Julia for "Julia set", the unit square for the others; none selected
    // leaves it), then the redraw sequence. Bound to the index change, so a
    // set-up file that selects another style runs it and one that selects
    // the current style does not.
    void fractstylechange();
    void cbwarpmeshClick();  // warpmesh := "warped mesh", redraw
    void udmeshChanging();   // meshsize := the position shown, redraw

    // ---- Set-up files (Form1SetupFiles.cpp) -------------------------------------
    // The current set-up file is the document's (document.FileName()):
    // empty at start; set by an "Open..." that read the file (a refused file
    // leaves it as it was) and by a "Save as..." or first "Save" that wrote
    // it (a failed save leaves it as it was); cleared by an import.
    // "Import .ifs...", "Export .ifs..." and "Examples" (IfsMenu.h).
    IfsMenu* ifsMenu = nullptr;
    // "Open...", "Save", "Save as..." and "Save changes?" (FileCommands.h);
    // the handlers below forward to it.
    FileCommands* fileCommands = nullptr;
    QString NewitemClick();    // "New": a new default set, after the question about unsaved work
    QString openfileitemClick();
    QString SaveitemClick();   // asks for a name only while the document has none
    QString SaveasitemClick();
    // Reads and checks the whole file before anything changes, then applies
    // it. Returns the message for the user (naming the file, the fault and
    // its line) when the file cannot be read or is refused; the model and
    // the controls are then exactly as they were. Empty on success.
    QString LoadSetup(const QString& name);
    // Writes the current set-up through a temporary file renamed over
    // `name`, so a failure leaves the file that was there intact; on success
    // the document takes the name and is clean. Returns the message for the
    // user, empty on success.
    QString SaveSetup(const QString& name);
    // The document's set-up in the controls, and the controls' changes into
    // the document's SetupControls (SetupControlsView.h): applying a set-up
    // read from a file, showing the document after an undo.
    std::unique_ptr<SetupControlsView> setupView;

    // ---- Source picture and picture export (Form1Pictures.cpp) -------------------
    // The "Images" page: the source picture's commands
    // (SourcePictureCommands.h) and the exports (ExportCommands.h); the
    // handlers forward to them.
    std::unique_ptr<SourcePictureCommands> sourcePictures;
    QString Button2Click();     // "Load image"
    void Button3Click();        // "Reload image"
    void Button1Click();        // "Default image"
    void Button5Click();        // "Clear": panel and iteration texture black
    ExportCommands* exportCommands = nullptr; // "Save image" and "Save animation"
    QString butsaveClick();     // "Save image": the picture as shown when clicked
    QString Button9Click();     // "Save animation": "#frames:" pictures, one redraw apart (SaveAnimation.h)

    // ---- Picture size (Form1ViewSize.cpp) ------------------------------------------
    // "View size" and the panel's resizes (PictureSizeCommands.h): the
    // handler runs when the choice changes and, with "Fit window", when the
    // panel's size has settled; a refused size is reported.
    std::unique_ptr<PictureSizeCommands> pictureSize;
    QString ViewSizeChange();
    // ---- Desktop conventions (Form1Desktop.cpp) ------------------------------------
    // A file named on the command line (CommandLineOpen.h): an .ifs file
    // (or "file.ifs:entry") imported, any other opened as a set-up file,
    // once the panel's context exists (at start, after the default set); a
    // refusal is shown and the default set stays.
    std::unique_ptr<CommandLineOpen> commandLine;
    void OpenWhenReady(const QString& name);

    // ---- Undo history, unsaved work, frame numbers (Form1History.cpp) -----------
    TUndoHistory* history = nullptr;
    // "NAME - IFS", with "*" after the name while there is unsaved work;
    // "IFS" for a new, unchanged set.
    void UpdateTitle();
    // Runs `run` as `control`'s change: one undo step when the control records one.
    void RecordAction(QObject* control, const std::function<void()>& run);
    // After undo or redo: the controls show the restored state, the panel redraws.
    void ShowRestoredState(const WindowSettings& window);

    // ---- The timeline (Form1Timeline.cpp) --------------------------------------------
    // The "Timeline" dock (TimelinePanel) and its commands (TimelineCommands):
    // keys of whole set-ups, the moment shown, playback, the animation file.
    TimelineCommands* timeline = nullptr;
    // A moment of the timeline into the model and the controls (handlers
    // quiet), without a restart from white; `still`: when the animation
    // timer is not running, the picture is drawn from white to the end.
    void ShowTimelineMoment(const Setup& setup, bool still);

    // ---- Fitting frames to a picture (Form1Fit.cpp) ----------------------------------
    // "Fit frames to picture..." (Edit menu, and "Fit frames..." on the
    // Images page) fits the frames to the source picture (FitCommands.h).
    FitCommands* fitCommands = nullptr;

    // ---- Controls ----------------------------------------------------------------
    // Every control, named as the program names them (MainWindowControls.h);
    // tests find them by objectName, which is the same.
    MainWindowControls ui;
    Tsplash* splash = nullptr;

signals:
    // A set-up file was opened or saved under `name`.
    void setupFileUsed(const QString& name);

protected:
    // Closing the window with unsaved work (the set-up, then the timeline)
    // asks first; Cancel keeps it open.
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectDesktopConventions();

    // ---- Building (Form1.cpp) ----------------------------------------------------
    void MakeFileCommands(); // before the menu: the .ifs commands ask through it
    void MakePanelRedraw(); // right after the controls: every redraw goes through it
    void MakeIfsMenu();
    void MakeSetupControls(); // before any handler is bound: the document hears each control first
    void FormCreate();

    // ---- Binding handlers -----------------------------------------------------------
    // Connects `signal` of `sender` to `handler`, a member of this window,
    // run as `sender`'s change (RecordAction) through the error helper. A
    // handler returns nothing or an error message (QString, empty for
    // success); one that tells twin controls apart takes the sender.
    template <class Sender, class Signal, class Handler>
    void Bind(Sender* sender, Signal signal, Handler handler);
    // `change` as one undo step named `text` (merged with the last step of
    // the same `mergeKey` within its window), then the title.
    void RecordStep(const QString& text, const QString& mergeKey, const std::function<void()>& change);
    // The same for an edit outside the controls (the frame numbers panel,
    // the nudge keys): shown with a redraw, its failure reported.
    void RecordEdit(const QString& text, const QString& mergeKey, const std::function<void()>& change);
    // Wraps any callable (a panel hook) so it runs through the error helper.
    template <class Handler>
    auto Guarded(Handler handler);

    // One per file, each defined in its own file (see the top of this header).
    void ConnectRedrawHandlers();
    void ConnectIterationHandlers();
    void ConnectDisplayHandlers();
    void ConnectEditingHandlers();
    void ConnectWalkHandlers();
    void ConnectSetupFileHandlers();
    void ConnectPictureHandlers();
    void ConnectViewSizeHandlers();
    void ConnectHistoryHandlers();
    void ConnectTimelineHandlers();
    void ConnectFitHandlers();

    Dialogs& dialogs_;
    // The redraw of the panel: the method's dispatch, "Fps:", the refills.
    // Last, so that it is gone first: the controllers above draw through it.
    std::unique_ptr<PanelRedraw> panelRedraw;
};

template <class Sender, class Signal, class Handler>
void TForm1::Bind(Sender* sender, Signal signal, Handler handler)
{
    connect(sender, signal, this, [this, sender, handler] {
        RecordAction(sender, [this, sender, handler] {
            RunHandler([this, sender, handler] {
                if constexpr (std::is_invocable_v<Handler, TForm1*, QObject*>)
                    return (this->*handler)(sender);
                else
                    return (this->*handler)();
            }, [this](const QString& m) { ReportError(m); });
        });
    });
}

template <class Handler>
auto TForm1::Guarded(Handler handler)
{
    return [this, handler](auto&&... args) {
        RunHandler([&] { return handler(args...); }, [this](const QString& m) { ReportError(m); });
    };
}
