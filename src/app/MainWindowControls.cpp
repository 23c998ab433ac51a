/*
 * Creates the main window's widgets, docks and menus, gives them their start values and keeps the
 * ones used elsewhere in fields; it connects no signals. Build must run first, because the other
 * public steps attach to what it made: the controls dock, the File and View menus and the OpenGL
 * panel. BuildFrameNumbersDock must in turn come before BuildEditMenu, which takes the dock's
 * toggle action. Widgets are mostly created without a parent and get one when their layout is
 * installed, so Qt deletes them with the window.
 */
#include "app/MainWindowControls.h"

#include "GLPanel/GLPanel.h"
#include "app/ColorSwatch.h"
#include "app/ControlsScroll.h"
#include "app/FrameNumbersPanel.h"
#include "app/SquareFit.h"
#include "app/TimelinePanel.h"
#include "app/ViewSizeChoice.h"
#include "app/WalkLookPanel.h"
#include "document/UndoHistory.h"
#include "io/AnimationTarget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns the pointer it was given with its own type, so that a widget can be created, named and
// stored in one expression. The object name is what findChild and style sheets go by.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* NewButton(const char* name, const QString& caption)
{
    return Named(new QPushButton(caption), name);
}

QCheckBox* NewCheckBox(const char* name, const QString& caption, bool checked)
{
    auto* box = Named(new QCheckBox(caption), name);
    box->setChecked(checked);
    return box;
}

// Radio buttons exclude each other among those with the same parent widget. Which buttons form a
// group therefore depends on the widget they are laid out in, not on anything set here.
QRadioButton* NewRadio(const char* name, const QString& caption, bool checked)
{
    auto* button = Named(new QRadioButton(caption), name);
    button->setChecked(checked);
    return button;
}

// Many labels are not kept in a field. Their parent owns them, and they can still be found by
// object name.
QLabel* NewLabel(const char* name, const QString& text)
{
    return Named(new QLabel(text), name);
}

// An edit with an up-down: shows its position, steps by 1, does not wrap.
QSpinBox* NewUpDown(const char* name, int minimum, int maximum, int value)
{
    auto* box = Named(new QSpinBox, name);
    // The range must come before the value: a new spin box runs from 0 to 99, so a start value of
    // 100 would be cut to 99 and a negative one to 0.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSingleStep(1);
    box->setWrapping(false);
    return box;
}

// A row of widgets, left-aligned, with the rest of the row empty.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

// A page of rows, top-aligned.
QWidget* Page(const char* name, std::initializer_list<QLayout*> rows)
{
    auto* page = Named(new QWidget, name);
    // The layout is installed on the page at once, so the widgets of each row added below become
    // children of the page.
    auto* column = new QVBoxLayout(page);
    for (QLayout* row : rows)
        column->addLayout(row);
    column->addStretch(1);
    return page;
}

} // namespace

void MainWindowControls::Build(QMainWindow& window)
{
    // Makes Panel1, which becomes part of the central widget further down.
    BuildPanel();
    Pagecontrol1 = Named(new QTabWidget, "Pagecontrol1");
    // Every page's tab in view at once: the group is as wide as its tabs.
    Pagecontrol1->setUsesScrollButtons(false);
    Pagecontrol1->addTab(BuildEditPage(), QStringLiteral("Edit"));
    // The indices of two pages are kept as addTab returns them, so the calls below still reach the
    // right tabs when a page is added or moved.
    const int julia = Pagecontrol1->addTab(BuildJuliaPage(), QStringLiteral("Julia"));
    const int images = Pagecontrol1->addTab(BuildImagesPage(), QStringLiteral("Images"));
    Pagecontrol1->addTab(BuildViewPage(window), QStringLiteral("View"));
    Pagecontrol1->addTab(BuildBackPage(), QStringLiteral("Back"));
    Pagecontrol1->addTab(BuildOtherPage(), QStringLiteral("Other"));
    // The Julia settings come only from set-up files; the user never opens the page.
    Pagecontrol1->setTabVisible(julia, false);
    Pagecontrol1->setCurrentIndex(images);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("controlsColumn"));
    auto* controls = new QVBoxLayout(column);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(BuildRunGroup());
    // The stretch gives the pages all spare height, and the run group above keeps its own.
    controls->addWidget(Pagecontrol1, 1);

    // The panel takes every pixel the window gains. The controls keep their
    // width beside it, in a dock of their own that cannot be moved or
    // closed, so that a docked "Frame numbers" panel stands below them in
    // the column's empty space instead of taking the panel's width; they
    // scroll when the window is lower than they are.
    window.setCentralWidget(new SquareFit(Panel1));
    ControlsDock = new QDockWidget(&window);
    ControlsDock->setObjectName(QStringLiteral("ControlsDock"));
    ControlsDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    ControlsDock->setAllowedAreas(Qt::RightDockWidgetArea);
    // An empty widget in place of the title bar is Qt's way to hide it; passing none would bring
    // the standard bar back.
    ControlsDock->setTitleBarWidget(new QWidget(ControlsDock)); // no title bar
    ControlsDock->setWidget(new ControlsScroll(column));
    window.addDockWidget(Qt::RightDockWidgetArea, ControlsDock);
    // Comes after the pages, because the View menu takes its size menu from viewSize, which
    // BuildViewPage creates.
    BuildMenu(window);
}

// The items appear in the order they are added. Saveitem and About1 also serve as fixed points:
// later steps insert the recent files before the one and the animation items before the other.
void MainWindowControls::BuildMenu(QMainWindow& window)
{
    File1 = Named(window.menuBar()->addMenu(QStringLiteral("File")), "File1");
    Newitem = Named(File1->addAction(QStringLiteral("New")), "Newitem");
    openfileitem = Named(File1->addAction(QStringLiteral("Open...")), "openfileitem");
    Saveitem = Named(File1->addAction(QStringLiteral("Save")), "Saveitem");
    Saveasitem = Named(File1->addAction(QStringLiteral("Save as...")), "Saveasitem");
    About1 = Named(File1->addAction(QStringLiteral("About...")), "About1");
    View1 = Named(window.menuBar()->addMenu(QStringLiteral("View")), "View1");
    // This menu comes from the same object as the combo box on the View page.
    View1->addMenu(viewSize->menu());
}

void MainWindowControls::BuildPanel()
{
    Panel1 = Named(new QFrame, "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    GLPanel1 = Named(new TGLPanel, "GLPanel1");
    // The panel grows and shrinks with the window; SquareFit keeps it square.
    GLPanel1->setMinimumSize(128, 128);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit.
    GLPanel1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    panelLayout->addWidget(GLPanel1);
}

QWidget* MainWindowControls::BuildRunGroup()
{
    TabControl1 = Named(new QGroupBox, "TabControl1");

    butrefill = NewButton("butrefill", QStringLiteral("Refill"));
    // font() gives a copy, so the changes take effect only when it is set on the button again.
    QFont bold = butrefill->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    butrefill->setFont(bold);
    Button4 = NewButton("Button4", QStringLiteral("Step"));
    labfps = NewLabel("labfps", QStringLiteral("Fps: "));
    // Reserves room for five digits and one decimal, the longest fixed form FpsText produces, so
    // that the label does not change its width as the rate changes. It is only a minimum: an
    // exponent such as 1.2346e+05 may still widen the label.
    labfps->setMinimumWidth(labfps->fontMetrics().horizontalAdvance(QStringLiteral("Fps: 00000.0")));

    cbanimate = NewCheckBox("cbanimate", QStringLiteral("Animate"), false);
    cbCollage = NewCheckBox("cbCollage", QStringLiteral("Collage"), false);
    cbshframes = NewCheckBox("cbshframes", QStringLiteral("Show frames"), true);
    cbRotate = NewCheckBox("cbRotate", QStringLiteral("Rotate animation"), false);
    udvrotdt = NewUpDown("udvrotdt", -100, 100, 10);

    // A parent of their own makes these two radio buttons a group that stays separate from any
    // others in the run group.
    auto* Panel2 = Named(new QWidget, "Panel2");
    rbeqdens = NewRadio("rbeqdens", QStringLiteral("density"), true);
    rbeqweight = NewRadio("rbeqweight", QStringLiteral("weights / frame"), false);
    auto* panel2Row = Row({rbeqdens, rbeqweight});
    // Without this the panel's own margins would set the buttons off from the "Equal:" label in
    // the same row.
    panel2Row->setContentsMargins(0, 0, 0, 0);
    Panel2->setLayout(panel2Row);

    // The start set's brightness, which the track bar shows too.
    eddim = Named(new QLineEdit(QStringLiteral("1")), "eddim");
    // Room for about eleven characters; a longer number can still be typed and scrolls inside the
    // box.
    eddim->setMaximumWidth(eddim->fontMetrics().horizontalAdvance(QStringLiteral("0.000000000")));
    butbrReset = NewButton("butbrReset", QStringLiteral("Reset"));
    tbdim = Named(new QSlider(Qt::Horizontal), "tbdim");
    tbdim->setRange(0, 4000);
    tbdim->setTickInterval(250);
    tbdim->setTickPosition(QSlider::TicksBelow);
    // Position 1000 of 4000 belongs to the brightness "1" written into eddim above, so the two
    // start values must be changed together.
    tbdim->setValue(1000);
    butdim = NewButton("butdim", QStringLiteral("Dim"));
    butbright = NewButton("butbright", QStringLiteral("Brighter"));

    // Fixed settings that set-up files and commands reach, never the user.
    cbfractstyle = Named(new QComboBox, "cbfractstyle");
    cbfractstyle->addItems({QStringLiteral("Linear IFS"), QStringLiteral("Julia set"),
                            QStringLiteral("Random spectrum")});
    cbfractstyle->setCurrentIndex(0);
    // A widget hidden explicitly stays hidden when its window is shown, and the layout leaves no
    // room for it.
    cbfractstyle->hide();
    Clear = NewButton("Clear", QStringLiteral("Clear"));
    Clear->hide();

    auto* column = new QVBoxLayout(TabControl1);
    column->addLayout(Row({butrefill, Button4, labfps}));
    column->addLayout(Row({cbanimate, cbCollage}));
    column->addLayout(Row({cbshframes}));
    column->addLayout(Row({cbRotate, NewLabel("Label7", QStringLiteral("Speed")), udvrotdt}));
    column->addLayout(Row({NewLabel("Label11", QStringLiteral("Equal:")), Panel2}));
    column->addLayout(Row({NewLabel("Label8", QStringLiteral("Brightness")), eddim, butbrReset}));
    column->addWidget(tbdim);
    column->addLayout(Row({butdim, butbright}));
    // Both are hidden, but a place in the layout gives them a parent that deletes them.
    column->addLayout(Row({cbfractstyle, Clear}));
    return TabControl1;
}

QWidget* MainWindowControls::BuildEditPage()
{
    frcol = Named(new TColorSwatch, "frcol");
    frcol->setFixedSize(41, 41);
    rbeditframes = NewRadio("rbeditframes", QStringLiteral("Edit frames"), true);
    rbeditpoints = NewRadio("rbeditpoints", QStringLiteral("Edit points"), false);
    butcopy = NewButton("butcopy", QStringLiteral("Add"));
    butdel = NewButton("butdel", QStringLiteral("Delete"));
    udvrot = NewUpDown("udvrot", -100, 100, 0);
    Button6 = NewButton("Button6", QStringLiteral("Change base"));
    Button7 = NewButton("Button7", QStringLiteral("Change back"));

    // Swatch, then the mode radios above each other, then Add above Delete.
    auto* modes = new QVBoxLayout;
    // A nested layout is not a parent widget: both radio buttons become children of the page, and
    // so they exclude each other.
    modes->addWidget(rbeditframes);
    modes->addWidget(rbeditpoints);
    auto* commands = new QVBoxLayout;
    commands->addWidget(butcopy);
    commands->addWidget(butdel);
    auto* top = new QHBoxLayout;
    // The swatch has a fixed size; without the alignment it would be centred beside the taller
    // columns.
    top->addWidget(frcol, 0, Qt::AlignTop);
    top->addLayout(modes);
    // Takes the spare width, which pushes "Add" and "Delete" to the right edge.
    top->addStretch(1);
    top->addLayout(commands);

    QWidget* page = Page("pageEdit",
                         {top, Row({NewLabel("Label6", QStringLiteral("Vrot:")), udvrot}), Row({Button6, Button7}),
                          Row({NewLabel("Label19", QStringLiteral("Drag:    Left mouse button (LMB)"))}),
                          Row({NewLabel("Label20", QStringLiteral("Scale:   Middle mouse button, LMB + Alt or Ctrl"))}),
                          Row({NewLabel("Label21", QStringLiteral("Rotate: Right mouse button, LMB + Shift"))})});
    return page;
}

// Build hides this page's tab, but the boxes exist all the same and hold the settings, starting
// with a ticked mesh of size 20.
QWidget* MainWindowControls::BuildJuliaPage()
{
    cbwarpmesh = NewCheckBox("cbwarpmesh", QStringLiteral("warped mesh"), true);
    udmesh = NewUpDown("udmesh", 0, 100, 20);
    return Page("pageJulia", {Row({cbwarpmesh}), Row({NewLabel("Label9", QStringLiteral("Mesh size")), udmesh})});
}

QWidget* MainWindowControls::BuildImagesPage()
{
    Button2 = NewButton("Button2", QStringLiteral("Load image"));
    Button3 = NewButton("Button3", QStringLiteral("Reload image"));
    Button5 = NewButton("Button5", QStringLiteral("Clear"));
    Button1 = NewButton("Button1", QStringLiteral("Default image"));
    butsave = NewButton("butsave", QStringLiteral("Save image"));
    Button9 = NewButton("Button9", QStringLiteral("Save animation"));
    butfit = NewButton("butfit", QStringLiteral("Fit frames..."));
    butfit->setToolTip(QStringLiteral("Fit the frames to the source picture"));
    // Up to 100,000 frames: a video makes long animations practical. Zero and
    // negative counts stay possible; they save nothing, as they always did.
    ud_nframe = NewUpDown("ud_nframe", -100, 100000, 10);
    // The usual video rates; those that divide 100 are exact in a GIF, whose
    // delays are in hundredths of a second.
    cbfps = Named(new QComboBox, "cbfps");
    // Each rate is stored twice, as the text shown and as item data, so code can read the number
    // without parsing the text. At 25 a frame lasts 100 / 25 = 4 hundredths of a second; at 24 it
    // would last 4.17, which a GIF cannot hold.
    for (int fps : {10, 12, 15, 20, 24, 25, 30, 50, 60})
        cbfps->addItem(QString::number(fps), fps);
    // Selects the item with this text. If the list had no such item the box would stay on the
    // first one, 10, so the default rate must remain in the list.
    cbfps->setCurrentText(QString::number(kDefaultVideoFps));

    // Two columns: the source picture on the left, export on the right.
    auto* grid = new QGridLayout;
    grid->addWidget(Button2, 0, 0);
    grid->addWidget(Button3, 1, 0);
    grid->addWidget(Button5, 2, 0);
    grid->addWidget(Button1, 3, 0);
    grid->addWidget(butfit, 4, 0);
    grid->addWidget(butsave, 0, 1);
    grid->addWidget(Button9, 1, 1);
    // The label and its box share one cell, which keeps the grid at two columns.
    grid->addLayout(Row({NewLabel("Label22", QStringLiteral("#frames:")), ud_nframe}), 2, 1);
    grid->addLayout(Row({NewLabel("Labelfps", QStringLiteral("Video fps:")), cbfps}), 3, 1);
    return Page("pageImages", {grid});
}

QWidget* MainWindowControls::BuildViewPage(QMainWindow& window)
{
    butzoomout = NewButton("butzoomout", QStringLiteral("out"));
    butzoomin = NewButton("butzoomin", QStringLiteral("in"));
    butsframe = NewButton("butsframe", QStringLiteral("S"));
    butbframe = NewButton("butbframe", QStringLiteral("L"));
    // Captions of one to three letters need little room, and the limit keeps the two columns of
    // buttons narrow.
    for (QPushButton* b : {butzoomout, butzoomin, butsframe, butbframe})
        b->setMaximumWidth(40);

    auto* grid = new QGridLayout;
    grid->addWidget(NewLabel("Label5", QStringLiteral("Zoom:")), 0, 0);
    grid->addWidget(butzoomout, 0, 1);
    grid->addWidget(butzoomin, 0, 2);
    grid->addWidget(NewLabel("Label4", QStringLiteral("Frames:")), 1, 0);
    grid->addWidget(butsframe, 1, 1);
    grid->addWidget(butbframe, 1, 2);
    // The window is the parent rather than this page, since the object serves the View menu as
    // well.
    viewSize = new ViewSizeChoice(&window);
    grid->addWidget(NewLabel("LabelViewSize", QStringLiteral("View size:")), 2, 0);
    // Spans columns 1 to 3, so the box can be wider than the small buttons above it without
    // pulling their columns apart.
    grid->addWidget(viewSize->comboBox(), 2, 1, 1, 3, Qt::AlignLeft);
    // Column 3 takes all spare width, which holds the buttons close to their labels.
    grid->setColumnStretch(3, 1);
    return Page("pageView", {grid});
}

QWidget* MainWindowControls::BuildBackPage()
{
    butSeed = NewButton("butSeed", QStringLiteral("Seed circle"));
    udrseed = NewUpDown("udrseed", 0, 100, 5);
    seedcolrect = Named(new TColorSwatch, "seedcolrect");
    // Both swatches have the same fixed size, so the boundary and centre colours line up in the
    // grid.
    seedcolrect->setFixedSize(41, 25);
    Button8 = NewButton("Button8", QStringLiteral("Swap"));
    seedcolrect2 = Named(new TColorSwatch, "seedcolrect2");
    seedcolrect2->setFixedSize(41, 25);
    cbkeepseed = NewCheckBox("cbkeepseed", QStringLiteral("Show condensation set"), false);

    auto* colours = new QGridLayout;
    colours->addWidget(NewLabel("Label1", QStringLiteral("Boundary")), 0, 0);
    colours->addWidget(seedcolrect, 0, 1);
    colours->addWidget(Button8, 0, 2);
    colours->addWidget(NewLabel("Label10", QStringLiteral("Center")), 1, 0);
    colours->addWidget(seedcolrect2, 1, 1);
    // No widget stands in column 3; it only takes up the spare width and keeps the others to the
    // left.
    colours->setColumnStretch(3, 1);
    return Page("pageBack", {Row({butSeed, NewLabel("Label3", QStringLiteral("diam:")), udrseed}), colours,
                             Row({cbkeepseed})});
}

QWidget* MainWindowControls::BuildOtherPage()
{
    auto* Panel3 = Named(new QFrame, "Panel3");
    Panel3->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Panel3 is the parent of these two, so choosing an algorithm cannot affect radio buttons in
    // another panel.
    rbmetib = NewRadio("rbmetib", QStringLiteral("Image based"), true);
    rbmetrw = NewRadio("rbmetrw", QStringLiteral("Random walk"), false);
    auto* algorithm = new QVBoxLayout(Panel3);
    algorithm->addWidget(NewLabel("Label12", QStringLiteral("Algorithm")));
    algorithm->addWidget(rbmetib);
    algorithm->addWidget(rbmetrw);

    auto* Panel4 = Named(new QFrame, "Panel4");
    Panel4->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    udtotiter = NewUpDown("udtotiter", 0, 1000, 10);
    // Starts at 1, unlike the total above, so the points for a white pixel cannot be set to zero.
    udnpixw = NewUpDown("udnpixw", 1, 1000, 100);
    // Outputs of the random walk that no user reads.
    labniter = NewLabel("labniter", QStringLiteral("labniter"));
    labniter->hide();
    labmx = NewLabel("labmx", QStringLiteral("Weight"));
    labmx->hide();
    auto* walk = new QGridLayout(Panel4);
    walk->addWidget(NewLabel("Label15", QStringLiteral("Total:")), 0, 0);
    walk->addWidget(udtotiter, 0, 1);
    // Kept in a field, unlike the labels around it. The text matches the first unit in cbtotunit
    // below, so the start total of 10 means 10 * 100,000 = 1,000,000 points.
    Label16 = NewLabel("Label16", QStringLiteral("* 100,000 points"));
    walk->addWidget(Label16, 0, 2);
    walk->addWidget(NewLabel("Label17", QStringLiteral("White:")), 1, 0);
    walk->addWidget(udnpixw, 1, 1);
    walk->addWidget(NewLabel("Label18", QStringLiteral("points/pixel")), 1, 2);
    walk->addWidget(labniter, 2, 0);
    walk->addWidget(labmx, 2, 1);
    cbtotunit = Named(new QComboBox, "cbtotunit");
    // The first item becomes the current one by itself, so its unit must agree with the start text
    // of Label16.
    cbtotunit->addItems({QStringLiteral("100,000"), QStringLiteral("1,000,000"), QStringLiteral("10,000,000")});
    walk->addWidget(NewLabel("labtotunit", QStringLiteral("Unit:")), 3, 0);
    walk->addWidget(cbtotunit, 3, 1);
    walk->setColumnStretch(3, 1);

    walkLook = Named(new TWalkLookPanel, "walkLook");
    // Takes the full width of the grid, all four columns, below the unit.
    walk->addWidget(walkLook, 4, 0, 1, 4);

    auto* panels = new QVBoxLayout;
    panels->addWidget(Panel3);
    panels->addWidget(Panel4);
    return Page("pageOther", {panels});
}

// The parts made after the controllers that come before them.

namespace {

// The window's own texts keep the window's translation context.
QString WindowText(const char* text)
{
    // Gives back the English text itself when no translation is installed. The context must stay
    // "TForm1", since translations are looked up by context and text together.
    return QCoreApplication::translate("TForm1", text);
}

} // namespace

// The caller makes the panel, and the dock becomes its owner through setWidget. ControlsDock must
// already be in the window, because the new dock is placed by splitting its area.
void MainWindowControls::BuildFrameNumbersDock(QMainWindow& window, TFrameNumbersPanel* panel)
{
    frameNumbers = panel;
    FrameNumbersDock = new QDockWidget(WindowText("Frame numbers"), &window);
    FrameNumbersDock->setObjectName(QStringLiteral("FrameNumbersDock"));
    FrameNumbersDock->setWidget(frameNumbers);
    window.addDockWidget(Qt::RightDockWidgetArea, FrameNumbersDock);
    // The panel is docked below the controls, in their column; it floats
    // only when the user drags it out.
    window.splitDockWidget(ControlsDock, FrameNumbersDock, Qt::Vertical);
    FrameNumbersDock->hide(); // the window opens as it always did; the Edit menu shows the panel
}

void MainWindowControls::BuildEditMenu(QMainWindow& window, TUndoHistory& history)
{
    // File, Edit, then the rest, as desktop programs order them.
    Edit1 = new QMenu(WindowText("Edit"), &window);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    const QList<QAction*> menus = window.menuBar()->actions();
    // With File first and View second, indexOf gives 0 and the position is 1, so Edit goes in
    // front of View. If File were the last menu, the null pointer would make insertMenu append
    // Edit instead.
    const int afterFile = menus.indexOf(File1->menuAction()) + 1;
    window.menuBar()->insertMenu(afterFile < menus.size() ? menus[afterFile] : nullptr, Edit1);
    // The history creates both actions, with the window as their parent; here they only get their
    // place in the menu.
    Undo1 = history.CreateUndoAction(&window);
    Redo1 = history.CreateRedoAction(&window);
    Edit1->addAction(Undo1);
    Edit1->addAction(Redo1);
    Edit1->addSeparator();
    // The dock supplies this checkable action and keeps its tick in step with its own visibility,
    // so the menu needs no code to show or hide the panel.
    QAction* numbers = FrameNumbersDock->toggleViewAction();
    numbers->setObjectName(QStringLiteral("FrameNumbers1"));
    numbers->setText(WindowText("Frame numbers"));
    Edit1->addAction(numbers);
}

// Needs View1 from BuildMenu, where the dock's toggle action is added below the view sizes.
void MainWindowControls::BuildTimelineDock(QMainWindow& window)
{
    timelinePanel = Named(new TimelinePanel, "timelinePanel");
    TimelineDock = new QDockWidget(WindowText("Timeline"), &window);
    TimelineDock->setObjectName(QStringLiteral("TimelineDock"));
    TimelineDock->setWidget(timelinePanel);
    window.addDockWidget(Qt::BottomDockWidgetArea, TimelineDock);
    TimelineDock->hide(); // the window opens as it always did; "View" shows the timeline
    QAction* show = TimelineDock->toggleViewAction();
    show->setObjectName(QStringLiteral("Timeline1"));
    show->setText(WindowText("Timeline"));
    // The shortcut belongs to an action in the menu bar, so it also works while the dock is hidden
    // and can bring it up.
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    View1->addAction(show);
}

void MainWindowControls::BuildAnimationFileItems()
{
    OpenAnimation1 = new QAction(WindowText("Open animation..."), File1);
    OpenAnimation1->setObjectName(QStringLiteral("OpenAnimation1"));
    SaveAnimationAs1 = new QAction(WindowText("Save animation as..."), File1);
    SaveAnimationAs1->setObjectName(QStringLiteral("SaveAnimationAs1"));
    // Each call inserts directly before About1, so the order in the menu is open, save, separator,
    // About.
    File1->insertAction(About1, OpenAnimation1);
    File1->insertAction(About1, SaveAnimationAs1);
    File1->insertSeparator(About1);
}

// Placed before "Save", which puts it right below "Open...". It uses only File1 and Saveitem, so
// it may run before or after BuildAnimationFileItems.
void MainWindowControls::BuildOpenRecentMenu()
{
    OpenRecent1 = new QMenu(QStringLiteral("Open Recent"), File1);
    OpenRecent1->setObjectName(QStringLiteral("OpenRecent1"));
    File1->insertMenu(Saveitem, OpenRecent1);
}

void MainWindowControls::BuildWalkProgress()
{    // Over the picture's bottom edge, shown only while a walk runs on the
    // worker (WalkView): the window's layout never moves, and the bar
    // follows the panel's size.
    walkProgress = Named(new QProgressBar, "walkProgress");
    // With a range of 0 to 100 the value set is itself the percentage that %p shows.
    walkProgress->setRange(0, 100);
    walkProgress->setFormat(QStringLiteral("Walking: %p% (Esc cancels)"));
    walkProgress->hide();
    // The layout belongs to the OpenGL panel itself, which must not have another one. The stretch
    // above the bar presses it against the lower edge, and while hidden the bar takes no space.
    auto* overlay = new QVBoxLayout(GLPanel1);
    overlay->addStretch(1);
    overlay->addWidget(walkProgress);
}
