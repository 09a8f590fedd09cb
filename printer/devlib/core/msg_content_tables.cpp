// The message dialogs' texts: per id its caption, picture and message, with
// the buttons and answers of the error dialog. Line breaks separate the
// pieces that are translated one by one.
#include "printer/devlib/core/msg_content_tables.h"

#include <iterator>

namespace langmon::msgdlg::tables {
namespace {

// Shared by the five rows with ids 1, 2, 4, 8 and 16; the other rows pass nullptr in that column,
// so a reader has to test for null before making a string of it. The rows hold only a pointer to
// this array, which is sound because it has static storage and lives as long as the table. It
// contains no line break, so it reaches translation as one piece, and a change of wording here
// changes the check box of all five messages at once.
constexpr char kContinueCheck[] = "Don't ask me again unless a new cartridge is installed";

}  // namespace

// A null message (0x60000, 0x180000, 0x190000, 0x310000) means the text is chosen from
// ErrorInputs, so it must not be turned into a string unchecked. A null second button goes with
// answer 0. Answers can't be worked out from captions: Cancel gives 1 and Resume 2, but 0x180000
// has No as 2 and Yes as 1, and OK is 0, 1 or 2 depending on the row. Only 0x40000 and 0x50000
// spell out the last two flags; elsewhere they take their defaults, so a new column belongs after
// them. "&&" is the Win32 spelling of one visible ampersand.
const ErrorRow kErrorRows[] = {
    {1, "Color Cartridge Missing", 1511, 0,
     "Color cartridge is not detected.\n\nIf you want to continue printing as monochrome mode, please ensure you are "
     "not printing with photo paper. Click [Continue] to resume.\n",
     kContinueCheck, "Cancel", 1, "Continue", 2},
    {2, "Black Cartridge Missing", 1512, 0,
     "Black cartridge is not detected.\n\nThe black part of printing document may not be dark enough. If you want to "
     "continue printing, please click [Continue] to resume.\n",
     kContinueCheck, "Cancel", 1, "Continue", 2},
    {4, "Ink Low", 1503, 1522,
     "Ink level of the color cartridge may not be sufficient to print current document.\n\nWould you like to continue "
     "printing?\n",
     kContinueCheck, "No", 1, "Yes", 2},
    {8, "Ink Low", 1504, 1523,
     "Ink level of the black cartridge may not be sufficient to print current document.\n\nWould you like to continue "
     "printing?\n",
     kContinueCheck, "No", 1, "Yes", 2},
    {16, "Ink Low", 1505, 1524,
     "Ink level of the color && black cartridges may not be sufficient to print current document.\n\nWould you like "
     "to continue printing?\n",
     kContinueCheck, "No", 1, "Yes", 2},
    {0x20000, "System Off-line", 1500, 0,
     "Vantor TX6200 Series Multifunction is off-line. The current printing job will be canceled.\n\nPlease make sure "
     "that the USB cable connected to the TX6200 Series and PC properly. Check if the power of TX6200 Series is turned "
     "on. Please try again when ready.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x30000, "System Off-line", 1500, 0,
     "Vantor TX6200 Series Multifunction is not ready. Please make sure that the USB cable is connected to the TX6200 "
     "Series and PC properly. Check if the power of TX6200 Series is turned on.\n",
     nullptr, "OK", 2, nullptr, 0},
    {0x40000, "Paper Jam", 1502, 0,
     "Please remove the jammed paper, and press [Power/ Resume] button on TX6200 Series or click [Resume] to reprint "
     "from this page.\n",
     nullptr, "Cancel", 1, "Resume", 2, true, true},
    {0x50000, "Out of Paper", 1501, 0,
     "Please insert blank paper into the paper tray, and press [Power/ Resume] button on TX6200 Series or click "
     "[Resume] to continue.\n",
     nullptr, "Cancel", 1, "Resume", 2, false, true},
    {0x60000, "Fatal Error", 0, 0, nullptr, nullptr, "OK", 1, nullptr, 0},
    {0x70000, "Print-Carriage Access Door Open", 1515, 0,
     "Please close the print-carriage access door to continue printing.\n", nullptr, "OK", 0, nullptr, 0},
    {0x80000, "System Busy", 0, 0,
     "Vantor TX6200 Series Multifunction is busy, this job could not be done now.\n\nPlease try again after the "
     "current job is completed.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x90000, "Incorrect Paper Size", 1514, 0,
     "The paper size is incorrect.\n\nPlease insert the correct paper into the paper tray and click [Resume] to "
     "reprint from this page.\n",
     nullptr, "Cancel", 1, "Resume", 2},
    {0xa0000, "Color Cartridge Missing", 1521, 0,
     "There is only photo cartridge installed.\n\nThe printing job could not be done while only photo cartridge is "
     "installed. If you want to continue printing, please try again after color cartridge is installed.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0xb0000, "No Cartridge Installed", 1513, 0,
     "No cartridge installed. The current printing job will be canceled. Please install cartridge and try to print "
     "again.\n\nIf you want to install cartridge, please click [Install Cartridge].\n",
     nullptr, "Cancel", 1, "Install Cartridge", 2},
    {0xc0000, "Cartridge Check Wizard", 0, 0,
     "There are some problems about your cartridges. Please follow the Cartridge Check Wizard to find out which "
     "cartridge is not functioning.\n",
     nullptr, "Cancel", 1, "Next", 2},
    {0xd0000, "Cartridge Check Wizard", 1516, 0,
     "1. Open the print-carriage access door.\n2. Remove the black cartridge from the right side of the carrier.\n3. "
     "Close the print-carriage access door, then click [Next] to continue.\n",
     nullptr, "Cancel", 1, "Next", 2},
    {0xe0000, "Cartridge Check Wizard", 1517, 0,
     "1. Open the print-carriage access door.\n2. Install the black cartridge to the right side of the carrier.\n3. "
     "Remove the color cartridge from the left side of the carrier.\n4. Close the print-carriage access door, then "
     "click [Next] to continue.\n",
     nullptr, "Cancel", 1, "Next", 2},
    {0xf0000, "Cartridge Check Wizard", 1519, 0,
     "The color cartridge (left side) is not functioning.\n\nPlease replace the color cartridge and print again when "
     "ready.\n",
     nullptr, "OK", 2, nullptr, 0},
    {0x100000, "Cartridge Check Wizard", 1520, 0,
     "The black cartridge (right side) is not functioning.\n\nPlease replace the black cartridge and print again when "
     "ready.\n",
     nullptr, "OK", 2, nullptr, 0},
    {0x110000, "Cartridge Check Wizard", 1518, 0,
     "Both the black and color cartridges are not functioning.\n\nPlease replace the black and color cartridges and "
     "print again when ready.\n",
     nullptr, "OK", 2, nullptr, 0},
    {0x120000, "Ink Out", 1508, 1525,
     "Ink level of the color cartridge is insufficient to print current document, and the current printing job is "
     "canceled.\n\nWould you like to replace the cartridge now?\n",
     nullptr, "No", 1, "Yes", 2},
    {0x130000, "Ink Out", 1509, 1526,
     "Ink level of the black cartridge is insufficient to print current document, and the current printing job will "
     "be canceled.\n\nWould you like to replace the cartridge now?\n",
     nullptr, "No", 1, "Yes", 2},
    {0x140000, "Ink Out", 1510, 1527,
     "Ink level of the color && black cartridges are insufficient to print current document, and the current printing "
     "job is canceled.\n\nWould you like to replace the cartridge now?\n",
     nullptr, "No", 1, "Yes", 2},
    {0x150000, "Install Cartridge", 1506, 0,
     "Please open the print-carriage access door and install the cartridge.\n", nullptr, "OK", 1, nullptr, 0},
    {0x160000, "Replace Cartridge", 1507, 0,
     "Please open the print-carriage access door and replace the empty cartridge, then close the door.\n", nullptr,
     "OK", 1, nullptr, 0},
    {0x170000, "Alignment Error", 0, 0, "Alignment Error. Please try alignment again.\n", nullptr, "Cancel", 1,
     "Next", 3},
    {0x180000, "Cancel Check Print Quality", 0, 0, nullptr, nullptr, "No", 2, "Yes", 1},
    {0x190000, "Not Enough Disk Space", 0, 0, nullptr, nullptr, "Cancel", 1, "Resume", 2},
    {0x280000, "Photo Index Hint", 1533, 0,
     "Photo index page has not yet completed with the selection.\n\nPlease select the desired pictures for printing, "
     "print mode, and paper type from the photo index page. After selection, please place the photo index page above "
     "the glass of the scanner, and press the [Photo Index Button] to start printing pictures.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x290000, "Memory Card Removed Unexpectedly", 1534, 0,
     "If the memory card is removed unexpectedly during the picture printing process, please re-insert the memory "
     "card and try to print it again.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x2a0000, "Unsupported Image in the Memory Card", 0, 0,
     "Unsupported image stored in the memory card.\n\nIt is possible that your image is less than 75,000 pixels in "
     "resolution (320*240), larger than 7 mega pixels and without attached thumbnails, or that your image content is "
     "damaged. Unsupported image cannot print in thumbnails. Please refer to the related figures on the photo index "
     "page.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x2b0000, "Image Missing in the Memory Card", 0, 0,
     "Specified images cannot be found in the memory card during the printing process.\n\nYour image may have been "
     "deleted or modified. System will continue printing the other pictures and leave the area for the lost image "
     "blank. In order to ensure the correctness of the printing result, please discard the failed printing index page "
     "and reprint.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x2c0000, "Unsupported/Incompatible Memory Card Format", 0, 0,
     "Photo indexing function only supports FAT or FAT 32 file type.\n\nIf you would like to use the photo indexing "
     "function, please format the memory card into FAT or FAT 32 type by using your personal computer or digital "
     "camera.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x2d0000, "Please Remove Second Memory Card", 1535, 0,
     "Remove the second memory card you inserted.\n\nSystem can only access one memory card. Please remove any "
     "additional memory card.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x2e0000, "PictBridge Connection Fail", 1536, 0,
     "Your printing operation has been canceled due to the lost of PictBridge connection during the printing "
     "process.\n\nPlease ensure your connection cable is not loosen or broken, and try to reprint.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x2f0000, "Unsupported PictBridge Device", 1537, 0,
     "The PictBridge interface is inserted with an unsupported device.\n\nIf you would like to use the PictBridge "
     "direct printing function, please remove the device and insert a PictBridge-compatible digital camera.\n",
     nullptr, "OK", 1, nullptr, 0},
    {0x300000, "PictBridge Image Error", 0, 0,
     "The PictBridge direct printing function only supports the jpg image type that is less than 3.0MB. Please "
     "reselect an appropriate image and try to print it again.\n",
     nullptr, "OK", 1, nullptr, 0},
    // The status monitor's; its text depends on the record (ErrorInputs).
    {0x310000, "Unsupported Photo Cartridge Installed", 1512, 0, nullptr, nullptr, "OK", 1, nullptr, 0},
};
// The array's bound comes from its initializer, so a row lost or added by accident would otherwise
// compile silently. The 39 are ids 1, 2, 4, 8 and 16 (5), 0x20000 to 0x190000 in steps of 0x10000
// (24), and 0x280000 to 0x310000 (10). Only the number is checked: a duplicate id, or one replaced
// by another, still passes, so compare the ids by eye when editing. Adding a message means raising
// this number too.
static_assert(std::size(kErrorRows) == 39, "the error dialog shows 39 ids");
// Published beside the array because code that sees only a declaration without a bound can't apply
// std::size to it and needs the count to know where to stop. It is a constant expression, so it is
// already set before any dynamic initialization runs. A const at namespace scope is local to its
// source file unless an extern declaration came first, which is why the include at the top matters
// for this definition.
const std::size_t kErrorRowCount = std::size(kErrorRows);

// Unlike the error rows, these carry two button captions but no answers; MaintainButton settles
// those from the id and the ButtonState. The text of 0x210000 mentions [Manual Alignment], which
// has no column here, so that caption must be supplied outside the table. Names in brackets such
// as [Print] or [Next] repeat a button's caption, so rename both together. Picture numbers are
// bitmap resources and may equal control ids without conflict: 1530 is the picture of 0x1c0000 and
// also kMntAlign. In 0x1f0000 three line breaks in a row leave two empty lines before the
// question, and picture 0 means none.
const MaintainRow kMaintainRows[] = {
    {0x1a0000, "Check Print Quality", 1528,
     "System will print a test page to display print quality.\n\nPlease insert blank A4 or letter size paper into "
     "the paper tray, and click [Print] when ready.\n",
     "Cancel", "Print"},
    {0x1c0000, "Check Print Quality", 1530,
     "Please check the print quality from the test page.\n\nIf the print quality is not good, select which action you "
     "want to do, then click [Next] to continue.\n",
     "Finish", "Next"},
    {0x1e0000, "Clean Print Head", 1528,
     "Cleaning print head is complete.\n\nTo check if the print nozzles are clean, please insert A4 or letter size "
     "paper into the paper tray, then click [Print] to print Test Page.\n",
     "Finish", "Print"},
    {0x1f0000, "Align Print Head", 0,
     "After you installed or replaced a print cartridge, you will need to align the print cartridges. Aligning the "
     "print cartridges ensures high-quality output.\n\n\nDo you want to align the print cartridges?",
     "No", "Yes"},
    {0x200000, "Align Print Head", 1529,
     "System will print an alignment sheet.\n\nPlease insert A4 or letter size paper into the paper tray, and click "
     "[Print] when ready.\n",
     "Cancel", "Print"},
    {0x210000, "Align Print Head", 1531,
     "1.Please refer to the Alignment Sheet and select the straightest line for each pattern.\n2.Fill out the "
     "Alignment Sheet and place it on the platen glass with the front side down.\n3.Click [Next], or on the TX6200 "
     "Series, press [Copy], for auto alignment to begin.\n\nIf you would like to do the alignment manually, please "
     "click [Manual Alignment].\n",
     "Cancel", "Next"},
    {0x220000, "Align Print Head", 1528,
     "Aligning print head is complete.\n\nTo check if the alignment is effective, please insert A4 or letter size "
     "paper into the paper tray, then click [Print] to print Test Page.\n",
     "Finish", "Print"},
    {0x260000, "Check Print Quality", 1528,
     "Cleaning && Aligning print head are complete.\n\nIn order to check the print quality, please insert A4 or "
     "letter size paper into the paper tray, then click [Print] to print Test Page.\n",
     "Finish", "Print"},
};
// The ids are not contiguous, so this count can't be derived from the first and last one: 0x1a0000
// to 0x260000 spans 13 steps, of which 8 are here, 4 belong to the progress rows, and 0x250000 is
// in none of the tables. An id should stay in one table only, since each table feeds a different
// dialog.
static_assert(std::size(kMaintainRows) == 8, "the maintenance dialog shows 8 ids");
// Taken from the array itself, so it follows any added or removed row once the assertion above has
// been adjusted; a number typed here could let a loop run past the end.
const std::size_t kMaintainRowCount = std::size(kMaintainRows);

// The three closing numbers are the choices for ProgressContent::interval, in milliseconds per
// tick, picked by the installed cartridges. With 100 ticks to a full bar, 0x1b0000 takes at least
// 100 * 100 ms = 10 s with its first value and 14 s with its second, while 0x230000 ranges from 29
// s to 56 s. These are lower limits, because a tick moves the bar only when ProgressAdvances
// allows it. Cleaning and aligning repeat one value three times (25 s and 17 s), so there the
// cartridges make no difference; to change such a time, change all three.
const ProgressRow kProgressRows[] = {
    {0x1b0000, "Print Test Page",
     "Printing test page takes a few minutes.\n\nPlease wait while printing...\n", 100, 140, 130},
    {0x1d0000, "Clean Print Head",
     "Cleaning print head takes a few minutes to complete.\n\nPlease wait while cleaning...\n", 250, 250, 250},
    {0x230000, "Align Print Head",
     "Printing alignment sheet takes a few minutes.\n\nPlease wait while printing...\n", 290, 390, 560},
    {0x240000, "Align Print Head",
     "Aligning takes a few minutes to complete.\n\nPlease wait while aligning...\n", 170, 170, 170},
};
// The four ids fall in the gaps of the maintenance table: 0x1b0000 lies between the print prompt
// 0x1a0000 and the quality question 0x1c0000, and 0x1d0000 comes just before the cleaning-complete
// message 0x1e0000. A new progress id also needs a decision in ProgressAdvances, which takes the
// id as well.
static_assert(std::size(kProgressRows) == 4, "four progress dialogs");
// Counts rows, that is messages, and not the intervals inside them: it is 4, although the table
// holds twelve interval values.
const std::size_t kProgressRowCount = std::size(kProgressRows);

}  // namespace langmon::msgdlg::tables
