#pragma once
// The main window: the view, the points list, the timeline and the toolbar.
// Its handlers are thin: they call into document/ and view/ on the module
// state and show the result.

#include "document/BoneGraph.h"
#include "document/FrameOps.h"
#include "document/RecoveryJournal.h"
#include "document/TextFormat.h"
#include "forms/EditHistory.h"
#include "forms/MainState.h"
#include "forms/Prompts.h"
#include "forms/ViewPanel.h"
#include "view/Layouts.h"
#include "view/Scene.h"
#include "view/Timeline.h"
#include "view/TwoBoneIk.h"
#include "view/Zoom.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QKeyEvent;
class QKeySequence;
class QPushButton;
class QResizeEvent;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolButton;
class QUndoStack;

namespace qfa {

class ColumnMenu;
class CoordinateEditor;
class FrameTrackBar;
class ImageView;
class PreviewPane;
class TfrmSetup;
class TfrmRestore;
struct WindowPlace;
class TfrmMessage;
struct MenuEntry;

// A button's tooltip that names its key: "Undo (Ctrl+Z)".
QString HintWithKey(const QString& name, const QKeySequence& keys);

// The width in pixels of the slider's groove, as its style lays it out.
int GrooveWidth(const QSlider& slider);

class TfrmMain : public QWidget, private ViewHost {
    Q_OBJECT
public:
    TfrmMain(MainState& state, Prompts& prompts);
    ~TfrmMain() override;

    // The other windows, created after this one.
    TfrmSetup* frmSetup = nullptr;
    TfrmRestore* frmRestore = nullptr;
    TfrmMessage* frmMessage = nullptr;

    // Components, in their declaration order.
    FileDialogSettings opnOpen;
    QListWidget* lstItems = nullptr;
    ImageView* imgMain = nullptr;
    QTimer* tmrPlay = nullptr;
    ColumnMenu* popItems = nullptr;
    QLabel* lblItems = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    FileDialogSettings svdSave;
    QMenu* popAddFrame = nullptr;
    QAction* mniAddToEnd = nullptr;
    QAction* mniInsert = nullptr;
    QSlider* trcFrame = nullptr;
    QLineEdit* edtFrame = nullptr;
    QLabel* lblOutof = nullptr;
    QToolButton* btnPlay = nullptr;
    QWidget* pnlTop = nullptr;
    QToolButton* btnLoad = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnSaveAs = nullptr;
    QToolButton* btnRestore = nullptr;
    QToolButton* btnHelp = nullptr;
    QStatusBar* sttBottom = nullptr;
    QLabel* imgPreview = nullptr;
    QPushButton* btnSub = nullptr;
    QPushButton* btnAdd = nullptr;
    // The edit history, its toolbar buttons and its keys.
    QUndoStack* history = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QAction* actUndo = nullptr; // Ctrl+Z
    QAction* actRedo = nullptr; // Ctrl+Y, Ctrl+Shift+Z
    // The onion skin: the previous frame in light grey under the current one.
    QToolButton* btnOnion = nullptr;
    // The animator's tools: limb mode, the posing commands and their menu,
    // and the playback speed.
    QToolButton* btnLimb = nullptr;     // L; off at start
    QToolButton* btnPose = nullptr;     // the menu of the commands below
    QSpinBox* spnRate = nullptr;        // frames a second, 1 to 60
    QAction* actFlip = nullptr;         // H
    QAction* actSwapSides = nullptr;    // S
    QAction* actInBetween = nullptr;    // I
    QAction* actCopyPose = nullptr;     // Ctrl+C
    QAction* actPastePose = nullptr;    // Ctrl+V
    QAction* actPasteAsFrame = nullptr; // Ctrl+Shift+V
    QAction* actPasteAtRoot = nullptr;  // Ctrl+Alt+V: where the figure stands
    QAction* actFrameEarlier = nullptr; // Alt+,
    QAction* actFrameLater = nullptr;   // Alt+.
    // The onion skin's options, in the menu of its button.
    QAction* actOnionNext = nullptr;
    std::array<QAction*, 3> actOnionDepth{}; // 1, 2 or 3 frames each way
    // The status bar's panels: the first selected point's x, y and z.
    std::array<QLabel*, 3> sttCoordinates{};
    // The zoom: its panel at the status bar's right end ("100 %") and its keys.
    QLabel* sttZoom = nullptr;
    QAction* actZoomIn = nullptr;    // Ctrl+"+" (also Ctrl+"=")
    QAction* actZoomOut = nullptr;   // Ctrl+"-"
    QAction* actZoomReset = nullptr; // Ctrl+0: 100 %, the pan at 0
    QAction* actFit = nullptr;       // F
    QAction* actSelectAll = nullptr; // Ctrl+A while the view has the focus
    // The range of frames on the timeline and the Frames menu: its button at
    // the timeline's right end, also the track bar's context menu.
    QToolButton* btnFrames = nullptr;
    QMenu* popFrames = nullptr;
    QLabel* sttRange = nullptr;            // "frames 4–9" while there is a range
    QAction* actCopyFrames = nullptr;      // Ctrl+Shift+C
    QAction* actPasteFrames = nullptr;     // Ctrl+Shift+V (the key is actPasteAsFrame's)
    QAction* actDeleteFrames = nullptr;    // Shift+Delete
    QAction* actDuplicateFrames = nullptr; // Ctrl+D
    QAction* actReverseFrames = nullptr;
    QAction* actHoldFrames = nullptr;
    QAction* actRetimeFrames = nullptr;
    QAction* actLoopFrames = nullptr;

    // The views: one (side), two (side | front) or four panes (side | front
    // over top | 3-D preview), from the button above the view or Ctrl+1 to 3.
    QToolButton* btnViews = nullptr;
    std::array<QAction*, 3> actLayouts{};
    void setViewLayout(ViewLayout layout);
    ViewLayout viewLayout() const { return viewLayout_; }
    // The views shown, the side view (imgMain) first.
    std::vector<ViewPanel*> viewPanels() const;
    PreviewPane* previewPane() const { return preview_; }

    // Typed coordinates: the field over the x, y or z panel (a double-click
    // on the panel, or F2 for x), and the edit it asks for, which sets
    // coordinate `axis` (0 x, 1 y, 2 z) of every selected point of the current
    // frame to `value` as one step of the history. False, and nothing done,
    // when no point is selected or a mouse gesture is in progress.
    CoordinateEditor* coordinateEditor = nullptr;
    QAction* actTypeCoordinates = nullptr; // F2
    bool SetSelectedCoordinate(int axis, float value);

    // Runs the start-up sequence once, then shows the window centred.
    void showAtStart();

    // Window events.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift = {});
    void FormKeyUp(int key, bool autoRepeat = false);
    void FormDeactivate();

    // Start-up.
    void InitialiseEditor();
    void LoadPartBitmaps();
    void LoadFileList();
    void BuildOpenMenu();
    void btnHelpClick();

    // Files.
    void LoadObjectFile(const std::string& path, LoadMode mode);
    void btnLoadMouseDown(int x, int y);
    void predefdClick(int tag);
    void bydialogClick();
    // "Import motion…": a motion capture (.bvh) as a new animation, not saved.
    void ImportMotionClick();
    void btnSaveClick();
    void btnSaveAsClick();

    // Backup and restore.
    void MakeBackup();
    void btnRestoreClick();
    void RestoreFromBackup();

    // View.
    void RedrawScene();
    void lstItemsClick(QObject* sender);
    void imgMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void imgMainMouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void imgMainMouseUp();
    // The wheel over the view: a notch a zoom step about the pixel (X, Y).
    void imgMainWheel(int angleDelta, int X, int Y);
    // The zoom to `step` about a view pixel; the keys zoom about the middle.
    // Refused while a mouse gesture is in progress.
    void ZoomTo(int step, ScreenPoint about);
    void ZoomInClick();
    void ZoomOutClick();
    void ZoomResetClick();
    void FitClick();
    // Ctrl+A in the view: every point of the frame.
    void SelectAllPoints();
    // The view's size or pixel ratio changed: the picture is drawn again.
    void imgMainResize();
    // Ends a gesture as a release does; also when the release will never come
    // (a box opened, the view lost the mouse).
    void endGesture();
    void gestureInterrupted();

    // Timeline.
    void trcFrameChange();
    void edtFrameChange();
    void edtFrameKeyPress();
    void btnPlayClick();
    void tmrPlayTimer();
    void btnAddMouseDown(int x, int y);
    void mniAddToEndClick();
    void mniInsertClick();
    void btnSubClick();

    // Edit history. Both are refused, silently, while a mouse gesture is in
    // progress.
    void btnUndoClick();
    void btnRedoClick();
    // Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z.
    static bool IsHistoryKey(const QKeyEvent* key);

    // Keyboard editing.
    // Moves the selected points of the current frame by (dx, dy) view pixels
    // more (a pixel of the current zoom each, 1/25 of a unit at 100 %, no
    // snap); a run of nudges is one step of the history, measured from where
    // the run began.
    void NudgeSelected(int dx, int dy);
    // The window's own keys, which win over the control that has focus.
    static bool IsWindowKey(const QKeyEvent* key);
    // While a text field has the focus, its standard editing keys (Ctrl+A,
    // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Y) are its own, not the window's.
    static bool TextFieldKeepsKey(const QObject* focus, const QKeyEvent* key);

    // Unsaved work. Only animation files can be saved, so only their edits are
    // unsaved changes; an edit in progress counts too.
    bool HasUnsavedChanges() const;
    // Before an action that would drop unsaved changes: asks "Save changes to
    // <file>?" (Save, Don't Save, Cancel). True when the action may go on: no
    // changes, Don't Save, or Save and the save succeeded.
    bool ConfirmDroppingChanges();
    // The desktop session is ending (mayAsk: the session manager lets us ask).
    // False when the user cancelled. Without asking, the recovery journal
    // stays for the next start. Either way the window's close that follows
    // asks nothing more.
    bool SessionEnding(bool mayAsk);
    // The program quits: changes the user chose not to save leave no journal.
    void AboutToQuit();
    // At start-up: offers to recover the unsaved changes of an editor that
    // did not close (its journal in the recovery folder).
    void OfferRecovery();

    // The animator's tools. Each is one step of the history; none runs while
    // a mouse gesture is in progress.
    void FlipClick();
    void SwapSidesClick();
    void InBetweenClick();
    void CopyPoseClick();
    // Onto the current frame, or as a new frame after it; `atRoot` moves the
    // pose so that its root lands on the current frame's root (x and y).
    void PastePoseClick(bool asNewFrame, bool atRoot = false);
    // One place earlier (-1) or later (+1).
    void MoveFrameClick(int step);
    // Frames a second of playback.
    void setPlaybackRate(int framesPerSecond);

    // The range of frames: Shift+click on the track bar, Shift+"," and
    // Shift+"." move its end to `to` (from the current frame when there is no
    // range); a click without Shift, a load and the frame commands that end
    // it clear it.
    void ExtendFrameRange(int to);
    void ClearFrameRange();
    std::optional<FrameRange> FrameRangeShown() const;
    // The commands on the range (or on the current frame alone). Each is one
    // step of the history; none runs while a mouse gesture is in progress.
    void CopyFramesClick();
    void FrameCommandClick(FrameOp op);
    // The onion skin as its button and menu set it.
    OnionSkin onionSkin() const;

    // The selection of the points list, one flag per entry.
    Selection CurrentSelection() const;

    // Runs an event handler; anything it throws is shown in the standard
    // error box and the program goes on.
    void Guarded(const std::function<void()>& handler);

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    // The controls' places at the window's size: the view takes the room
    // beyond the first size, the list grows in height, the timeline and the
    // status bar stay at the bottom.
    void placeControls();
    void buildZoom();
    void showZoom();
    // Window geometry, maximised state and zoom, kept per user.
    void restoreWindowPlace();
    void saveWindowPlace();
    void connectHandlers();
    void applyFileKind(bool animation);
    // The frame controls and "/N": shown while an animation is open.
    void showTimeline(bool shown);
    void refreshAfterLoad();
    void failedOpen(LoadMode mode, const std::string& path, const std::string& reason);
    // The window shows no file: caption "QFA editor", Save and Save As off.
    void showNoFile();
    // Empties the document and shows no file.
    void closeDocument();
    // The Save path without the "Overwrite?" question; false when it failed
    // (the box has been shown). Falls back to Save As where Save is off.
    bool saveOpenFile();
    bool saveAs();
    void afterFailedLoad(LoadMode mode);
    void setCaptionForPath(const std::string& path);
    void setEditText(const QString& text);
    // Sets the track bar's maximum and, with it, its tick interval.
    void setFrameRange(int maximum);
    // Playback stands still while a box or dialog is open, and goes on after.
    void holdPlaybackForBox();
    void resumePlaybackAfterBox();
    // Every view paints the scene; with `overlay`, the selection's squares
    // (and a box in progress) over it.
    void paintScene(const Selection& selected, bool overlay);
    void showPreview(const Selection& selected);
    void setListSelection(const Selection& selected);
    void showError(const std::exception& error);
    bool isButtonMenuKey(QObject* watched, const QKeyEvent* key) const;
    void openButtonMenu(QWidget* button);

    // The history's hooks in the edits, the loads and the saves.
    void buildHistory();
    void noteMovesBeforeStep(const Selection& selected);
    void endMoves();
    // `id`: the step's journal id when it has one already (a nudge run's).
    void recordEdit(std::unique_ptr<RecordedEdit> edit, uint64_t id = 0);
    void clearHistory();
    void markSaved();
    // Whether one of the paths names the open file (links and spellings
    // resolved as the file system does).
    bool IsOpenFileAmong(const std::vector<std::string>& paths) const;
    void updateModifiedMark();
    void showEdit(const EditShown& shown);

    // The recovery journal: each completed step is appended and synced while
    // there are unsaved changes; none while the history is clean.
    void journalStep(JournalOp op, const RecordedEdit* step);
    // A step still in progress, the whole of it so far (a nudge run's).
    void journalPending(uint64_t id, const EditRecord& edit);
    void journalRecord(JournalOp op, uint64_t id, const EditRecord& edit);
    void appendToJournal(const JournalRecord& record);
    // Runs one append to the journal; a failure is told once and ends the journal.
    void appendToJournal(const std::function<void()>& append);
    void noteOpenedContents(std::optional<ContentId> contents);
    void recoverJournal(OrphanJournal& orphan, const JournalContents& contents);
    // The records from `first` on, as steps of the history.
    bool replayJournal(const JournalContents& contents, std::string& problem, size_t first = 0);
    void adoptJournal(OrphanJournal& orphan, const JournalContents& contents);
    void keepJournalUnrecovered(OrphanJournal& orphan, const std::string& problem);

    // An imported animation: a new document with no file, unsaved from the
    // start, named `name` (the capture's name with .qfa) until Save As gives
    // it a file. With `journal`, its frames start a recovery journal.
    void openImported(std::vector<Frame> frames, const std::string& name, bool journal);
    void recoverImported(OrphanJournal& orphan, const JournalContents& contents);
    // The name the open document goes by: its file, or an imported one's.
    std::string documentName() const;

    // The range of frames and the Frames menu.
    void buildFramesMenu();
    void showFrameRange();
    // Ctrl+Shift+V with frames on the clipboard: true when it was frames (put
    // in after the current frame, or refused with the reason).
    bool pasteFramesFromClipboard();

    // The animator's tools.
    void buildPosingTools();
    void recordFrameChange(const Selection& selected, int32_t frame, const Frame& before);
    void showFrameCount();
    // What a press at (X, Y) of a view would do in limb mode, in the status
    // bar while the mouse rests over a point; the hint goes when it no
    // longer applies.
    void showPressHint(ViewPanel& panel, int X, int Y, Qt::KeyboardModifiers modifiers) override;
    void clearPressHint() override;
    void saveUserSettings();

    // Keys, nudges, live coordinates, onion skin.
    void buildEditingKeys();
    void buildCoordinateEditing();
    void endNudgeRun();
    void showCoordinates(const Selection& selected);
    // The coordinates panels keep the size the status bar gave them, so that
    // a new text repaints the panel alone: playback shows one on every tick.
    void fixCoordinatePanelSizes();
    void stepFrame(int to);
    bool nudgeKeyPress(QObject* watched, const QKeyEvent* key);
    void keyEndsNudgeRun(const QKeyEvent* key);

    // The views and the window's side of them.
    void buildViews();
    ViewPanel& addPanel(ImageView* image, Plane plane);
    ViewPanel* panelOf(const QObject* image) const;
    ViewPanel& activePanel();
    void placeViews();
    void buildLayoutChoice(const WindowPlace& kept);
    void keepViewPlaces(WindowPlace& place) const;
    PreviewPane* makePreviewPane();
    Document& viewedDocument() override;
    GestureState& mouse() override;
    Selection currentSelection() const override;
    void selectFromView(const Selection& selected, bool newPick) override;
    void showSelectionInViews(bool moved) override;
    void redrawViews() override;
    bool limbMode() const override;
    JointSides& jointSides() override;
    OnionSkin viewOnionSkin() const override;
    Selection coreRingsFor(const LimbDragState* limb) const override;
    void viewPressed(ViewPanel& panel) override;
    void viewChanging(ViewPanel& panel) override;
    bool movesBegun() const override;
    void noteMoves(const Selection& selected) override;
    bool dragOriginsReady(const Selection& selected) override;
    void forgetDragOrigins() override;
    void gestureEnded(ViewPanel& panel) override;
    void zoomShown(ViewPanel& panel) override;
    const ViewPanel* lastPressed() const override;
    void showPicked(int32_t point) override;

    MainState& state_;
    Prompts& prompts_;
    FrameTrackBar* trackBar_ = nullptr; // trcFrame, which also shades the range
    std::optional<TimelineRange> frameRange_;
    EditContext editContext_;   // the history's way to the document and the window
    PendingMoves pendingMoves_; // the drag, turn or nudge run in progress
    bool startupDone_ = false;
    int handlersRunning_ = 0;   // Guarded handlers on the stack
    bool playbackHeld_ = false; // playing, but held while a box is open
    // Drag origins belong to one frame; a drag that meets origins of another
    // frame, or never refreshed after a pan press, takes fresh ones first.
    int32_t dragOriginsFrame_ = -1;
    bool dragOriginsStale_ = false;
    bool settingSelection_ = false;
    // Recovery: this editor's place in the recovery folder, its journal, the
    // contents of the open file as opened or last saved, and the journals of
    // earlier editors that it took over.
    std::unique_ptr<RecoverySession> recovery_;
    // The imported animation's proposed file while it has none; else empty.
    std::string untitledName_;
    JournalWriter journal_;
    std::optional<ContentId> openedContents_;
    uint64_t nextStepId_ = 1;
    std::vector<OrphanJournal> adopted_;
    bool journalFailed_ = false; // told once; no journal until the next load or save
    // Why there is no recovery folder to work in, told at the first unsaved edit.
    std::string recoveryUnavailable_;
    bool recoveryUnavailableTold_ = false;
    bool dropJournalAtQuit_ = false; // Don't Save when the session ended
    // The session's end asked about the unsaved changes, or might not ask:
    // the close that follows goes without a question, and keeps the journal
    // unless the answer was Don't Save.
    bool sessionSettled_ = false;
    // While a journal is replayed, what the last step would show.
    bool replaying_ = false;
    struct ShownAfterReplay {
        bool any = false;
        int32_t frame = 0;
        Selection selection;
        bool frameCountChanged = false;
    } replayShown_;
    // The side each joint was last bent to by IK, from drag to drag: a chain
    // straight at its press bends that way.
    JointSides jointSides_;
    // The limb mode hint shown in the status bar.
    QString pressHint_;
    // The first-size places of the controls that follow the window's size.
    struct Anchored {
        QWidget* widget;
        QRect first;
        bool right;  // moves with the right edge
        bool bottom; // moves with the bottom edge
        bool wide;   // grows with the width
        bool tall;   // grows with the height
    };
    std::vector<Anchored> anchored_;
    bool blankShown_ = false; // the start-up's blank picture, until the first drawing
    // Every view made so far, one a plane in the planes' order; the layout
    // shows the first shownViews_ of them, and one it hides keeps its zoom and
    // pan for its return.
    std::vector<std::unique_ptr<ViewPanel>> views_;
    size_t shownViews_ = 1;
    std::span<const std::unique_ptr<ViewPanel>> shownViews() const {
        return {views_.data(), std::min(shownViews_, views_.size())};
    }
    std::array<int, 3> keptZoom_{}; // each plane's zoom as kept per user, for views not made yet
    ViewLayout viewLayout_ = ViewLayout::One;
    ViewPanel* activePanel_ = nullptr;      // the last one clicked or zoomed
    ViewPanel* pressedPanel_ = nullptr;     // the last one pressed: its turn cross shows
    const ViewPanel* nudgePanel_ = nullptr; // the view whose plane a run of nudges is in
    QRect viewsArea_;                       // where the views lie: where the one view lies alone
    PreviewPane* preview_ = nullptr;        // the 3-D preview, in four panes
    // The nudge run in progress: its frame and selection, and the travel so far.
    struct NudgeRun {
        bool active = false;
        int32_t frame = 0;
        Selection selection;
        int32_t dx = 0, dy = 0;
        uint64_t journalId = 0; // the step the run becomes, in the journal from its first nudge
    } nudge_;
};

} // namespace qfa
