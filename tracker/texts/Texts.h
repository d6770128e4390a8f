#pragma once
// Texts the whole program shares: one table, below every folder that shows
// a message, so that none of them reaches up into the shell for its words.

namespace qz::texts {

constexpr const char* kAppTitle = "Quenzel";         // title of message boxes without their own
constexpr const char* kWindowTitle = "Quenzel 2.1";  // main window and About box
constexpr const char* kConfigFile = "mtconfig.ini";
constexpr const char* kHelpFile = "readme.htm";

// Captions of the boxes that refuse something; some boxes have always been
// titled in lower case.
constexpr const char* kErrorTitle = "Error";
constexpr const char* kErrorTitleLowerCase = "error";

// ---- start-up, devices and the main window
constexpr const char* kUnsupportedResolution =
    "Quenzel won't run correctly with this resolution. Supported resolution are: 800*600, 1024*768, "
    "1280*1024, 1600*1200";
constexpr const char* kNoInputDevice = "No Midi input device found";
constexpr const char* kNoOutputDevice = "No Midi output device found";
constexpr const char* kNoInputDeviceChosen = "You must select an input device";
// Followed by the path of the configuration file and what it means.
constexpr const char* kCannotWrite = "Cannot write ";
constexpr const char* kInputDeviceAskedAgain = ": the input device will be asked again at the next start.";
constexpr const char* kTooManyTracks = "You can't add more intrument tracks";
constexpr const char* kDrumTrackStays = "you can't del drum track";
constexpr const char* kAboutTitle = "About";
// Follows the window title.
constexpr const char* kAboutText =
    "\r\nA MIDI tracker for General MIDI and XG synthesizers.\r\n"
    "Write songs line by line, record from a MIDI keyboard or the PC keyboard.";

// ---- recording
constexpr const char* kNoStartPosition = "select a start position for record";
constexpr const char* kNotOnEffects = "Cannot record notes on effects !";
constexpr const char* kBeatsBeforeStartRange = "Invalid value (0-8)";

// ---- effect lanes
constexpr const char* kEffectValueRange = "Invalid value (0-127)";
constexpr const char* kFirstLineKeepsKey = "you can't delete key attribute for the first line !";
constexpr const char* kStartValueRange = "you must enter a value between 1 and 127";

// ---- the drum kit and instrument dialogs and their bank files
constexpr const char* kNoInstrumentChosen = "you must select a valid instrument";
constexpr const char* kPreviewOctaveRange = "Invalid value (1-6)";
// A bank file that cannot be read: this, its path, a colon and what follows
// (the list or table stays empty).
constexpr const char* kCannotReadBank = "Cannot read ";
// After the bank file's path.
constexpr const char* kOneBankRecordSkipped = ": 1 record could not be read and was left out.";
// After the bank file's path, a colon and the number of records.
constexpr const char* kBankRecordsSkipped = " records could not be read and were left out.";
// Between the bank file's path and what it should have held.
constexpr const char* kBankHoldsNo = " holds no ";
constexpr const char* kDrumKits = "drum kits";
constexpr const char* kDrumKitListEmpty = "the drum kit list stays empty.";
constexpr const char* kInstruments = "instruments";
constexpr const char* kInstrumentTableEmpty = "the instrument table stays empty.";

// ---- song files and the File menu
constexpr const char* kSaveQuestion = "Do you want to save your music before ?";
constexpr const char* kOpenTitle = "Open";
constexpr const char* kOpenFilter = "Quenzel (*.qzb;*.qzn)|*.qzb;*.qzn";
constexpr const char* kSaveTitle = "Save";
constexpr const char* kSaveFilter = "Quenzel 1.2 (*.qzn)|*.qzn";
constexpr const char* kSongExtension = "qzn";
// A file of a newer version: the first part, the version read, the second
// part and the page that offers newer versions.
constexpr const char* kTooNewFile = "This file has been created with Quenzel ";
constexpr const char* kTooNewFileAdvice = " Please download a more recent version of Quenzel at ";
constexpr const char* kDownloadPage = "http://www.quenzel.org/download.htm";
constexpr const char* kTooOldFile = "Sorry incompatibility with Quenzel 1.0 alpha files !";
// Followed by the file's path, a line break and the reason.
constexpr const char* kCannotOpen = "Cannot open the song ";
constexpr const char* kCannotSave = "Cannot save the song to ";
constexpr const char* kSongUnchanged = "The song in memory is unchanged.";
constexpr const char* kFileUnchanged = "The file on disk is unchanged and the song is still to be saved.";

// ---- recovery copies
// The name of a copy of a song that has no file yet.
constexpr const char* kUntitledSong = "Untitled";
// The offer at start-up: the song's name and the copy's time go between.
constexpr const char* kRecoveryOfferStart = "Quenzel did not close properly. A recovered copy of ";
constexpr const char* kRecoveryOfferFrom = " from ";
constexpr const char* kRecoveryOfferEnd = " is available. Open it?";
// Followed by the copy's path, a line break, the reason and the line below.
constexpr const char* kCannotReadRecovery = "Cannot read the recovered copy ";
constexpr const char* kRecoveryLeftAlone = "The copy is left where it is.";
constexpr const char* kNotASong = "This is not a song this version of Quenzel can read.";
// Followed by the recovery folder, a line break, the reason and the line below.
constexpr const char* kCannotWriteRecovery = "Cannot write the recovery copy to ";
constexpr const char* kRecoveryEditingGoesOn =
    "Editing goes on, but nothing is kept in case of a crash: save your song to keep your changes.";
constexpr const char* kNoLocalDataFolder = "The system names no local application data folder.";
constexpr const char* kNoSessionFolder = "No folder of its own could be made for this run.";

// ---- bookmarks
constexpr const char* kBookmarkPrompt = "Enter a name for this bookmark";
constexpr const char* kBookmarkTitle = "Add a bookmark";
constexpr const char* kBookmarkDefault = "bookmark";
constexpr const char* kNoBookmarkName = "You must enter a valide bookmark name";
constexpr const char* kBookmarkNameOnOneLine = "A bookmark name must fit on one line.";
constexpr const char* kTooManyBookmarks =
    "This song holds as many bookmarks as a song can: delete one first.";
constexpr const char* kNoBookmarkChosen = "You must first select a bookmark";

// ---- the Edit menu
constexpr const char* kBlockOutsideOneTrack = "You must select only in the same track, without the effects !";
constexpr const char* kNoRoomToPaste = "Not enough space to paste selection";
constexpr const char* kVelocityTitle = "Velocity";
constexpr const char* kFixedVelocityPrompt = "Notes fixed value (0-127)";
constexpr const char* kFixedVelocityDefault = "127";
constexpr const char* kFixedVelocityRange = "You must enter a value between 0 and 127 !";
constexpr const char* kVelocityPercentPrompt = "Percent of original notes velocity (0-400)";
constexpr const char* kVelocityPercentDefault = "100";
constexpr const char* kVelocityPercentRange = "You must enter a value between 0 and 400 !";
constexpr const char* kTransposeTitle = "Transpose";
constexpr const char* kTransposePrompt = "Level of transpose (12=1 octave) negative values accepted";
constexpr const char* kTransposeDefault = "0";

// ---- undo and redo: the Edit menu's items, followed by the name of the step
// ("Undo paste"); a change without a name is taken back as plain "Undo".
constexpr const char* kUndo = "Undo";
constexpr const char* kRedo = "Redo";
constexpr const char* kUndoKey = "Alt+Backspace";
constexpr const char* kRedoKey = "Shift+Alt+Backspace";
constexpr const char* kStepNote = "note";
constexpr const char* kStepStop = "stop";
constexpr const char* kStepDelete = "delete";
constexpr const char* kStepRecording = "recording";
constexpr const char* kStepCut = "cut";
constexpr const char* kStepPaste = "paste";
constexpr const char* kStepVelocity = "velocity";
constexpr const char* kStepTranspose = "transpose";
constexpr const char* kStepEffectValue = "effect value";
constexpr const char* kStepLaneActive = "Active";
constexpr const char* kStepStartValue = "start value";
constexpr const char* kStepShownLane = "Show";
constexpr const char* kStepInstrument = "instrument";
constexpr const char* kStepDrumKit = "drum kit";
constexpr const char* kStepAddTrack = "add track";
constexpr const char* kStepDeleteTrack = "delete track";
constexpr const char* kStepLength = "length";
constexpr const char* kStepTempo = "tempo";
constexpr const char* kStepLinesPerBeat = "lines per beat";
constexpr const char* kStepRecordStep = "record step";
constexpr const char* kStepAddBookmark = "add bookmark";
constexpr const char* kStepDeleteBookmark = "delete bookmark";
constexpr const char* kStepXgEffect = "XG effect";

// ---- export
constexpr const char* kExportTitle = "Export";
constexpr const char* kExportFilter = "midi file (*.mid)|*.mid";
constexpr const char* kExportCaption = "exporting...";
// Followed by the file's path, a line break and the reason.
constexpr const char* kCannotExport = "Cannot export the song to ";
constexpr const char* kExportFileUnchanged =
    "No file was written under that name; an earlier file of that name is unchanged.";
constexpr const char* kWaveExportFilter = "wave file (*.wav)|*.wav";
constexpr const char* kLoadingSoundFont = "loading the sound font...";

// ---- the built-in synthesizer
constexpr const char* kSoundFontFile = "soundfont.sf2";  // beside the program unless one is chosen
// Followed by the sound font's path, a line break and what is wrong with it.
constexpr const char* kCannotUseSoundFont = "Cannot use the sound font ";
constexpr const char* kNoSoundFontChosen = "No sound font is chosen.";
constexpr const char* kWaveNotExported = "The song was not exported.";
constexpr const char* kBuiltInSynthesizer = "Built-in synthesizer";
constexpr const char* kSoundFontMenu = "SoundFont...";
constexpr const char* kSoundFontTitle = "SoundFont";
constexpr const char* kSoundFontFilter = "SoundFont (*.sf2;*.sf3)|*.sf2;*.sf3";
constexpr const char* kSoundFontKept = "The sound font in use stays.";
constexpr const char* kBuiltInSilent = "The built-in synthesizer plays silently.";
// Followed by the system's reason.
constexpr const char* kNoSoundOutput =
    "There is no sound output on this machine, so the built-in synthesizer is silent: ";

// ---- import
constexpr const char* kImportTitle = "Import";
constexpr const char* kImportFilter = "midi file (*.mid)|*.mid";
constexpr const char* kImportCaption = "importing...";
// Followed by the file's path, a line break, the reason, a line break and
// kSongUnchanged.
constexpr const char* kCannotImport = "Cannot import the file ";
// Above the list of what the song could not take as the file has it.
constexpr const char* kImportedWithChanges = "The file was imported with these changes:";
// The pieces of that list; numbers and names go between them.
constexpr const char* kImportTempoClamped = "The file's tempo of ";
constexpr const char* kImportTempoClampedRange = " BPM lies outside 30 to 300: the song plays at ";
constexpr const char* kImportBpm = " BPM.";
constexpr const char* kImportStartsMoved =
    " note starts lay between the lines of 8 lines per beat and were moved to the nearest line.";
constexpr const char* kImportChannelsLeftOut = "The song has room for nine instrument tracks: channels ";
constexpr const char* kImportChannelsLeftOutEnd = " were left out.";
constexpr const char* kImportNotesDropped =
    " notes came while eight others sounded on their channel and were left out.";
constexpr const char* kImportChannel = "Channel ";
constexpr const char* kImportNoInstrument = ": no instrument has program ";
constexpr const char* kImportWithLsb = " with bank LSB ";
constexpr const char* kImportNoDrumKit = ": no drum kit has program ";
constexpr const char* kImportFirstOfProgram = "; the track plays the program's first instrument, ";
constexpr const char* kImportVoiceKept = "; the track keeps the voice of a new track, ";
constexpr const char* kImportControllersSkipped = " controller events have no lane and were skipped.";
constexpr const char* kImportTempoChangesSkipped =
    " tempo changes after the first were skipped: the song plays at one tempo.";
constexpr const char* kImportProgramChangesSkipped =
    " program changes after a channel's first were skipped: a track keeps one voice.";
constexpr const char* kImportPressureSkipped = " key and channel pressure events were skipped.";
constexpr const char* kImportLengthCut = "The file is ";
constexpr const char* kImportLengthCutEnd = " lines long; the song keeps its first 10000 lines.";

}  // namespace qz::texts
