#pragma once
// Texts the whole program shares: one table, below every folder that shows
// a message, so that none of them reaches up into the shell for its words.

namespace qz::texts {

constexpr const char* kAppTitle = "Quenzel";         // title of message boxes without their own
constexpr const char* kWindowTitle = "Quenzel 2.1";  // main window and About box
constexpr const char* kConfigFile = "mtconfig.ini";
constexpr const char* kHelpFile = "readme.htm";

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

// ---- export
constexpr const char* kExportTitle = "Export";
constexpr const char* kExportFilter = "midi file (*.mid)|*.mid";
constexpr const char* kExportCaption = "exporting...";
// Followed by the file's path, a line break and the reason.
constexpr const char* kCannotExport = "Cannot export the song to ";
constexpr const char* kExportFileUnchanged =
    "No file was written under that name; an earlier file of that name is unchanged.";

}  // namespace qz::texts
