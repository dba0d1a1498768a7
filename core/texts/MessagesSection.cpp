/*
 * Registers the application's messages: questions with their button words, prompts, progress
 * notes, warnings and errors. Each member gets its key and its English text, and some get a note
 * for the translator. Texts that the core also uses come from core_texts() through AddTrText, so
 * their wording is not written a second time here. Several texts are printf-style formats, which
 * ties them to the code that fills them in: a translation must keep the kind, number and order of
 * the conversions. The work happens once, when the global object is constructed.
 */
#include "core/texts/MessagesSection.h"

#include "core/texts/CoreTexts.h"

namespace k2200::texts {

MessagesSection::MessagesSection() : TextSection("Messages") {
    // The reference is fetched once for the AddTrText calls further down. Since the object being
    // built is a global, core_texts() has to work during static initialization.
    CoreTexts& core = core_texts();
    AddText(MemNotAvail, "MemNotAvail",
            "Memory size required by measurements is higher then available memory. Decrease number of samples or lines.");
    // The answers to this question are the next two entries, so All and One have to match the
    // words on the buttons.
    AddText(ExportAllOneQuestion, "ExportAllOneQuestion", "Export (All/One)?");
    AddText(ExportAllBtn, "ExportAllBtn", "All",
            "Export All measurements");
    AddText(ExportOneBtn, "ExportOneBtn", "One",
            "Export One measurement");
    // With the name Pump1 this becomes "Overwrite Pump1?". In a printf call %s needs a character
    // pointer, so a std::string has to be passed through c_str().
    AddText(OverwriteQuestion, "OverwriteQuestion", "Overwrite %s?",
            "%s will be replaced with name of item");
    AddText(DownloadAndOverwriteInAnalyzer, "DownloadAndOverwriteInAnalyzer", "Download and overwrite %s in analyzer?",
            "%s will be replaced with name of project");
    AddText(DownloadAndOverwriteInRunup, "DownloadAndOverwriteInRunup", "Download and overwrite %s in runup?",
            "%s will be replaced with name of project");
    // ALL and EMPTY return as the texts of the two buttons below; the three entries have to be
    // translated together.
    AddText(MeasureAllEmptyQuestion, "MeasureAllEmptyQuestion",
            "Meassure ALL or EMPTY measurements only?");
    AddText(MeasureAllBtn, "MeasureAllBtn", "ALL",
            "Possibility ALL for MeasureAllEmptyQuestion");
    AddText(MeasureEmptyBtn, "MeasureEmptyBtn", "EMPTY",
            "Possibility EMPTY for MeasureAllEmptyQuestion");
    AddText(WrongName, "WrongName", "Wrong name");
    // The \n puts the explanation on a second line below the statement.
    AddText(GapChannelWarning, "GapChannelWarning",
            "DC gap channel not set correctly.\nDifferent units, sensitivities or positions defined.");
    AddText(DeleteNotices, "DeleteNotices", "Delete notices?");
    AddText(VirtualSensorEditing, "VirtualSensorEditing",
            "The new values will be used only for analysing.\nNothing is rewritten in record.");
    AddText(NoticesNotOpened, "NoticesNotOpened", "Notices could not be opened");
    AddText(NoticesNotSaved, "NoticesNotSaved", "Notices could not be saved");
    AddText(BatteryLow, "BatteryLow", "Battery Low");
    AddText(Converting, "Converting", "Converting...");
    // The key gives no hint that this is the question asked before a conversion, while Converting
    // above is the text for the time it runs.
    AddText(Convert, "Convert", "Old format. Convert?");
    AddText(InvalidThChannel, "InvalidThChannel", "Invalid treshold channel");
    AddText(CannotOpen, "CannotOpen", "Cannot open");
    AddText(CannotAddItem, "CannotAddItem", "Cannot add item");
    AddText(CannotCopyItem, "CannotCopyItem", "Cannot copy item");
    AddText(CannotDeleteItem, "CannotDeleteItem", "Cannot delete item");
    AddText(CannotRewriteItem, "CannotRewriteItem", "Cannot rewrite item");
    // One item and several items have separate texts, as neither carries a count that could tell
    // them apart.
    AddText(CannotDeleteItems, "CannotDeleteItems", "Cannot delete items");
    // Deleting, editing and renaming each have, besides the general refusal, a text that gives the
    // item's origin as the reason. Clearing and copying have the general one only.
    AddText(CannotDeleteQuesselItems, "CannotDeleteQuesselItems",
            "Items created in Quessel cannot be deleted.");
    AddText(CannotEditItem, "CannotEditItem", "Cannot edit item");
    AddText(CannotEditQuesselItems, "CannotEditQuesselItems",
            "Items created in Quessel cannot be changed.");
    AddText(CannotClearItem, "CannotClearItem", "Cannot clear item");
    AddText(CannotRenameItem, "CannotRenameItem", "Cannot rename item");
    AddText(CannotRenameQuesselItems, "CannotRenameQuesselItems",
            "Items created in Quessel cannot be renamed.");
    AddText(RecFromBegin, "RecFromBegin", "Start the record from the beginning?");
    AddText(RecSelSaved, "RecSelSaved", "Selection saved");
    AddText(RecSelNotSaved, "RecSelNotSaved", "Selection not saved");
    AddText(CheckingDisk, "CheckingDisk", "Checking QR7_DISC");
    AddText(ClearingDisk, "ClearingDisk", "Clearing QR7_DISC");
    // The check has two results. The second also tells the user, on a new line, what is left to
    // do.
    AddText(CheckingDiskErrorFixed, "CheckingDiskErrorFixed", "QR7_DISC errors found and fixed");
    AddText(CheckingDiskErrorNotFixed, "CheckingDiskErrorNotFixed",
            "QR7_DISC errors could not be fixed\nPlease format QR7_DISC");
    // The text quotes a menu path, so its words have to follow the menu captions, such as
    // Menu.Global, in every language.
    AddText(SignalBoardNotConnected, "SignalBoardNotConnected",
            "Signal board is not connected. Only measurements from record are available. Use Global/Signal source.");
    AddText(EnterValue, "EnterValue", "Enter value");
    AddText(SensorPositionsUndefined, "SensorPositionsUndefined",
            "Positions of sensors are not defined.");
    // Both conversions take an int, A first: 0 and 180 give "A = 0° and B = 180°". The degree sign
    // is not ASCII and takes two bytes in UTF-8, where size() is then larger than the number of
    // characters.
    AddText(SensorPositionsError, "SensorPositionsError",
            "Positions of sensors A = %d° and B = %d° do not enable orbit graph.");
    // The pair %% prints one percent sign, so 95 gives "95% of disc is full." on the first line.
    // With a single % in a translation, the characters after it would be read as another
    // conversion.
    AddText(FullDisk, "FullDisk", "%d%% of disc is full.\nLonger measurements not available.");
    AddText(PowerOffQuestion, "PowerOffQuestion", "Power off the instrument?");
    AddText(LogOffQuestion, "LogOffQuestion", "Log off?");
    AddText(AutoPowerOff, "AutoPowerOff", "Auto Power Off");
    // The key speaks of loading, but the text asks about an export to the disc. SavingToQuessel is
    // the progress text for that direction and LoadingFromQuessel the one for the import.
    AddText(LoadToQuesselQuestion, "LoadToQuesselQuestion", "Export %s to QR7_DISC?");
    AddText(SavingToQuessel, "SavingToQuessel", "Exporting to QR7_DISC...");
    AddText(LoadingFromQuessel, "LoadingFromQuessel", "Importing from QR7_DISC...");
    AddText(RecordContainsDataRewrite, "RecordContainsDataRewrite",
            "Record contains data.\nData will be rewritten.");
    // This is a question; the analyser menu has the same key for its command, without the question
    // mark.
    AddText(SaveData, "SaveData", "Save data?");
    AddText(SaveChangesQuestion, "SaveChangesQuestion", "Save changes?");
    AddText(NoUpdateFiles, "NoUpdateFiles", "No Update File Found.");
    // The wording belongs to the core text, so it is changed there and not here.
    AddTrText(RecordAllChannelsOff, "RecordAllChannelsOff", core.RecordAllChannelsOff);
    AddText(RecordError, "RecordError", "Record Error");
    AddText(AllRecordsProcessed, "AllRecordsProcessed", "All records processed");
    AddText(FileCouldNotBeCopied, "FileCouldNotBeCopied", "File %s could not be copied.");
    AddText(RecordNotContainsAcChannel, "RecordNotContainsAcChannel",
            "Record does not contain ac channel %s");
    AddText(RecordNotContainsDcChannel, "RecordNotContainsDcChannel",
            "Record does not contain dc channel %s");
    // The ac and dc texts above name the channel through %s, while this one has no placeholder and
    // takes no argument.
    AddText(RecordNotContainsTachoChannel, "RecordNotContainsTachoChannel",
            "Record does not contain tacho channel");
    AddText(TachoPulsesPerRotationInvalidValue, "TachoPulsesPerRotationInvalidValue",
            "Tacho pulses per rotation invalid value.");
    AddText(ConnectedToPC, "ConnectedToPC", "Connected to PC");
    AddText(DisconnectUsbCable, "DisconnectUsbCable", "Disconnect USB Cable.");
    // The line break falls inside the sentence, between Hardware and icon, so a translation has to
    // place its own where its first line should end.
    AddText(SafelyRemoveWarning, "SafelyRemoveWarning",
            "To prevent data loss, always use Safely Remove Hardware\nicon on your computer before unplugging the USB cable!");
    AddText(IcpPowering, "IcpPowering", "ICP Powering...");
    // Texts with three dots describe work under way. The bare verbs and the questions, such as
    // Delete and DeleteItems, are separate entries further down.
    AddText(Closing, "Closing", "Closing...");
    AddText(Saving, "Saving", "Saving...");
    AddText(Loading, "Loading", "Loading...");
    AddText(Clearing, "Clearing", "Clearing...");
    AddText(Deleting, "Deleting", "Deleting...");
    AddText(ClearingChecks, "ClearingChecks", "Clearing Checks...");
    AddText(Copying, "Copying", "Copying...");
    AddText(LoadingBitmaps, "LoadingBitmaps", "Loading Bitmaps...");
    AddText(EnterName, "EnterName", "Enter the name.");
    // The English text equals that of EnterName, but the separate key lets a language word the two
    // differently.
    AddText(EnterNewName, "EnterNewName", "Enter the name.");
    AddText(EnterUffName, "EnterUffName", "Enter the uff file name");
    AddText(EnterWavName, "EnterWavName", "Enter the wav name");
    AddText(EnterWavFullscaleValue, "EnterWavFullscaleValue", "Enter the wav full scale value");
    AddText(EnterCsvName, "EnterCsvName", "Enter the csv file name");
    // Each kind of item has a whole sentence instead of a shared one with %s for the noun, which
    // leaves a language free to inflect the noun. A new kind of item needs an entry of its own.
    AddText(EnterProjectName, "EnterProjectName", "Enter the project name.");
    AddText(EnterRouteName, "EnterRouteName", "Enter the route name.");
    AddText(EnterSetName, "EnterSetName", "Enter the set name.");
    AddText(EnterPointName, "EnterPointName", "Enter the point name.");
    // L1 is written out here and not taken from Menu.Level1, so a language that renames the level
    // has to change this text as well; the same holds for L2 below.
    AddText(EnterL1Name, "EnterL1Name", "Enter the L1 name.");
    AddText(EnterMachineName, "EnterMachineName", "Enter the machine name.");
    AddText(EnterL2Name, "EnterL2Name", "Enter the L2 name.");
    AddText(EnterMeasName, "EnterMeasName", "Enter the meas name.");
    AddText(InvalidName, "InvalidName", "Invalid name.");
    AddText(Delete, "Delete", "Delete");
    // The count is an int: 3 gives "Delete (3 items)?". The entry above is the bare word without a
    // count, and Clear and ClearItems form the same kind of pair.
    AddText(DeleteItems, "DeleteItems", "Delete (%d items)?");
    AddText(Clear, "Clear", "Clear");
    AddText(ClearItems, "ClearItems", "Clear (%d items)?");
    AddText(DeleteMeas, "DeleteMeas", "Delete Meas?");
    AddText(BalancerNotOpened, "BalancerNotOpened", "Balancer could not be opened.");
    AddText(BadParam, "BadParam", "Bad Parameters");
    AddText(Error, "Error", "Error");
    AddText(Warning, "Warning", "Warning");
    AddTrText(UnknownConstrain, "UnknownConstrain", core.UnknownConstrain);
    AddTrText(IncompatibleValue, "IncompatibleValue", core.IncompatibleValue);
    AddTrText(InvalidValue, "InvalidValue", core.InvalidValue);
    AddTrText(InvalidText, "InvalidText", core.InvalidText);
    // Strict and non-strict limits have separate texts, because they differ at the limit itself:
    // with a limit of 10, the value 10 breaks "greater" but meets "greater or equal".
    AddTrText(MustBeGreater, "MustBeGreater", core.MustBeGreater);
    AddTrText(MustBeLess, "MustBeLess", core.MustBeLess);
    AddTrText(MustBeGreaterOrEq, "MustBeGreaterOrEq", core.MustBeGreaterOrEq);
    AddTrText(MustBeLessOrEq, "MustBeLessOrEq", core.MustBeLessOrEq);
    AddTrText(MustBeNotEq, "MustBeNotEq", core.MustBeNotEq);
    AddTrText(ChannelsMustBeDifferent, "ChannelsMustBeDifferent", core.ChannelsMustBeDifferent);
    AddTrText(ChannelsMustBeOnSameBoard, "ChannelsMustBeOnSameBoard", core.ChannelsMustBeOnSameBoard);
    AddText(IncorrectChannels, "IncorrectChannels", "incorrect channels");
    AddText(UnknownDataType, "UnknownDataType", "unknown data type");
    // The arguments are three strings and then an int: mm, Point1, g and 3 give "mm in Point1 is
    // not available for sensor unit (g-ch3)". If a translation moved %d before a %s, printf would
    // read an int as a pointer, which is undefined behaviour.
    AddText(UnrelatedUnits, "UnrelatedUnits",
            "%s in %s is not available for sensor unit (%s-ch%d)");
    // This shorter form has no sensor part and takes two strings only.
    AddText(InAdmissibleUnit, "InAdmissibleUnit", "%s in %s is not available");
    // Fmin is inserted as a string, so the caller has to turn the number into text first, with its
    // unit if one is to be shown.
    AddText(UnrelatedUnitsIntegration, "UnrelatedUnitsIntegration", "integration is not valid for Fmin %s",
            "%s will be replaced with value of Fmin");
    // Here and in the next three entries %s is the measurement type. The first three each name a
    // setting that rules the measurement out; AvgTrigError is the opposite case, where averaging
    // needs a trigger.
    AddText(ExternalTrigError, "ExternalTrigError", "measurement (%s) is not allowed with external trigger",
            "%s will be replaced with measurement type text");
    AddText(PulsesPerRotationInvalidValue, "PulsesPerRotationInvalidValue", "measurement (%s) is not allowed with pulses per rotation invalid value",
            "%s will be replaced with measurement type text");
    AddText(SpeedMultiplierError, "SpeedMultiplierError", "measurement (%s) is not allowed with speed multiplier not equal 1",
            "%s will be replaced with measurement type text");
    AddText(AvgTrigError, "AvgTrigError", "measurement (%s) can be averaged only with trigger",
            "%s will be replaced with measurement type text");
    AddText(TriggerControledError, "TriggerControledError", "Trigger required");
    AddText(NoMeasurableGraph, "NoMeasurableGraph", "Nothing to Meas");
    AddText(ProjectNotOpened, "ProjectNotOpened", "Project could not be opened.");
    AddText(SensorDifference, "SensorDifference",
            "Difference between sensors in route and instrument");
    AddText(MeasContainsData, "MeasContainsData", "Meas already contains data");
    AddText(MeasPlaceContainsData, "MeasPlaceContainsData", "Meas point already contains data");
    // This and the next two are single words sharing the prefix of SensorDifference, so each has
    // to make sense without a sentence around it.
    AddText(SensorDifferenceCh, "SensorDifferenceCh", "Ch");
    AddText(SensorDifferenceScript, "SensorDifferenceScript", "Script");
    AddText(SensorDifferenceInstrument, "SensorDifferenceInstrument", "Instrument");
    AddText(ExportConfigQuestion, "ExportConfigQuestion", "Export config file?");
    AddText(SetBrightness, "SetBrightness", "Set Brightness");
    // The texts from here to ErrSaveImage name the failed operation but have no placeholder for a
    // path or a cause. Code that wants to show those has to add them itself.
    AddText(ErrCreatDir, "ErrCreatDir", "Error while creating directory");
    AddText(ErrOpenFile, "ErrOpenFile", "Error while opening file");
    AddText(ErrReadFile, "ErrReadFile", "Error while reading file");
    AddText(ErrWriteFile, "ErrWriteFile", "Error while writing file");
    AddText(ErrMoveFile, "ErrMoveFile", "Error while moving file");
    AddText(ErrGetFileStatus, "ErrGetFileStatus", "Error while getting file status");
    AddText(ErrDelete, "ErrDelete", "Error while deleting");
    AddText(ErrSaveImage, "ErrSaveImage", "Error while saving image");
    AddText(QR7DiscNotFound, "QR7DiscNotFound", "QR7_DISC not found");
    // The argument is the directory name alone, as the words around it are part of the text:
    // Images gives "stored in the Images directory".
    AddText(ImageStorageDestFmt, "ImageStorageDestFmt",
            "The image will be stored in the %s directory on QR7_DISC");
    AddText(ErrExportCsv, "ErrExportCsv", "Error while exporting csv");
    AddText(ErrReadingProject, "ErrReadingProject", "Error while reading project");
    AddText(EmptyProject, "EmptyProject", "Empty project");
    AddText(WrongLevel, "WrongLevel", "Wrong Level");
    AddText(ErrWritingScript, "ErrWritingScript", "Error while writing script");
    AddText(ErrStartingLinearization, "ErrStartingLinearization",
            "Error while starting linearization");
    AddText(ErrInitializingIir, "ErrInitializingIir", "Error while initializing iir filter");
    AddText(ImportOk, "ImportOk", "Import OK");
    AddText(ErrReadingCalibrationFile, "ErrReadingCalibrationFile",
            "Error while reading calibration file");
    AddText(ErrWritingCalibrationFile, "ErrWritingCalibrationFile",
            "Error while writing calibration file");
    AddText(ErrConvertingUnits, "ErrConvertingUnits", "Error while converting units");
    AddText(ErrCreatingProject, "ErrCreatingProject", "Error while creating project");
    AddText(ErrCopyingProject, "ErrCopyingProject", "Error while copying project");
    AddText(ErrRenamingProject, "ErrRenamingProject", "Error while renaming project");
    AddText(ErrClearingProject, "ErrClearingProject", "Error while clearing project");
    AddText(ErrOpeningProject, "ErrOpeningProject", "Error while opening project");
    AddText(ErrSavingProject, "ErrSavingProject", "Error while saving project");
    AddText(CalibrationOutOfDate, "CalibrationOutOfDate", "Calibration is out of date");
    AddText(IcpOnWarning, "IcpOnWarning", "ICP is on!");
    AddText(ConfirmQuestion, "ConfirmQuestion", "Confirm?");
    AddText(DeleteFromFlashQuestion, "DeleteFromFlashQuestion", "Delete %s from QR7_DISC?",
            "%s will be replaced by project name");
    // The point to keep in a translation is which copy is lost: the one on the disc goes, the one
    // in the instrument stays.
    AddText(DeleteFromFlashNotification, "DeleteFromFlashNotification",
            "The project has not been used for a long time. Deleting it from QR7_DISC will not delete it from the instrument.");
    AddText(BasicMeasurements, "BasicMeasurements", "Basic measurements");
    AddText(InsertBasicMeasurement, "InsertBasicMeasurement", "Insert basic measurement");
    AddText(DeleteBasicMeasurement, "DeleteBasicMeasurement", "Delete basic measurement");
    // The escaped quotation marks belong to the text and enclose the inserted name, so a name of
    // several words still reads as one item.
    AddText(DeleteBasicMeasurementQuestion, "DeleteBasicMeasurementQuestion", "Do you really want to delete \"%s\" from the basic measurement list?",
            "%s will be replaced by basic meas name");
    AddText(ErrSaving, "ErrSaving", "Error while saving");
    // This entry gives the cause and the next one its consequence for the user. SettingsNotSaved
    // and DataNotSaved are narrower, and the latter names the project through %s.
    AddText(WorkFolderNotWritable, "WorkFolderNotWritable", "Working folder cannot be written");
    AddText(NothingWillBeSaved, "NothingWillBeSaved", "Measured data and settings will not be saved.");
    AddText(SettingsNotSaved, "SettingsNotSaved", "Settings not saved.");
    AddText(DataNotSaved, "DataNotSaved", "Measured data of %s not saved",
            "%s will be replaced with name of project");
    AddText(AnotherInstanceRunning, "AnotherInstanceRunning", "Another instance of the application is already running");
    // There is no placeholder because the path and the system's error come after the text. It
    // therefore ends without a full stop, and a translation has to read well with them behind it.
    AddText(LockFileNotOpened, "LockFileNotOpened", "The lock file cannot be opened",
            "followed by the file's path and the system's error");
    // This and the next two entries follow a fallback step by step: loading failed, the backup is
    // being loaded, and the backup failed as well.
    AddText(ErrLoading, "ErrLoading", "Error while loading");
    AddText(LoadingBackup, "LoadingBackup", "Loading backup");
    AddText(ErrLoadingBackup, "ErrLoadingBackup", "Error while loading backup");
    AddText(EnterDateTime, "EnterDateTime", "Enter date and time");
    AddText(QR, "QR", "QR",
            "button for starting QR code reader");
    AddText(ScanQR, "ScanQR", "Scan a QR code",
            "message in a status bar during scanning QR");
    AddText(Images, "Images", "Images",
            "button for starting images exploring");
    AddText(ErrorReadingQR, "ErrorReadingQR", "Error while reading QR code");
    AddText(IncompatibleStructure, "IncompatibleStructure", "Incompatible structure");
    AddText(IncompatibleRoute, "IncompatibleRoute", "Incompatible route");
    AddText(InadequateItem, "InadequateItem", "Inadequate item");
    AddText(CannotOpenWav, "CannotOpenWav", "Cannont open wav");
    AddText(UnknownFormat, "UnknownFormat", "Unknown format");
    AddText(UnsuportedValueBitsPerSample, "UnsuportedValueBitsPerSample",
            "Unsuported value for bits per sample");
    AddText(UnsuportedValueSampleRate, "UnsuportedValueSampleRate",
            "Unsuported value for sample rate");
    // Driver installation and update each have a text for running, success and failure; the update
    // has a fourth for being refused.
    AddText(InstallingDriver, "InstallingDriver", "Installing driver...");
    AddText(InstallingDriverSuccess, "InstallingDriverSuccess", "Driver installation successful");
    AddText(InstallingDriverFailed, "InstallingDriverFailed", "Driver installation failed");
    AddText(Updating, "Updating", "Updating...");
    AddText(UpdatingSuccess, "UpdatingSuccess", "Update successful");
    AddText(UpdatingFailed, "UpdatingFailed", "Update failed");
    AddText(UpdateNotAllowed, "UpdateNotAllowed", "Update not allowed");
    // The placeholder here is the word {version}, not a printf conversion, and printf would print
    // it unchanged. The caller has to replace it in the string, so a translation must keep it
    // exactly, braces included, but may move it freely. The curved apostrophe is not ASCII and
    // takes three bytes in UTF-8.
    AddText(InstrumentHwRequiresLaterVersion, "InstrumentHwRequiresLaterVersion",
            "The instrument’s hardware requires firmware version {version} or later.");
}

// C++ does not fix the construction order of such globals across source files, so the constructor
// of a global elsewhere must not count on these texts being there.
MessagesSection Messages;

} // namespace k2200::texts
