// The resource and command ids of the program: the menus, accelerators,
// strings and toolbars are registered under these, and the commands
// arrive as WM_COMMAND with them.
#pragma once

#include "platform/window_message.h"

namespace app_ids {

using platform::UINT;

// ---- Resources
// The main frame: its menu, accelerators, title and standard toolbar.
inline constexpr UINT IDR_MAINFRAME = 144;
// The document template's strings, and the menu of its child frames.
inline constexpr UINT IDR_LXCTYPE = 145;
inline constexpr UINT IDR_READING_TOOLBAR = 160;
inline constexpr UINT IDR_FORMAT_TOOLBAR = 161;
inline constexpr UINT IDR_TABLE_TOOLBAR = 162;
// The reduced menu and keys of the option prompt; the keys of the replace
// confirmation.
inline constexpr UINT IDR_PROMPT_MENU = 146;
inline constexpr UINT IDR_REPLACE_CONFIRM_KEYS = 147;
// The splash bitmap.
inline constexpr UINT IDB_STARTUP_LOGO = 102;
// The application title, which names the profile.
inline constexpr UINT IDS_APP_TITLE = 57344;

// ---- The framework's commands
inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_CLOSE = 57602;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PAGE_SETUP = 57605;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;

// ---- The application's commands
inline constexpr UINT ID_FILE_OPEN_FLOPPY = 32800;
inline constexpr UINT ID_FILE_OPEN_RECENT = 32803;
inline constexpr UINT ID_WINDOW_NEW_KEEP = 32816;
inline constexpr UINT ID_WINDOW_OPEN_KEEP = 32817;
inline constexpr UINT ID_WINDOW_CLOSE = 32818;
inline constexpr UINT ID_WINDOW_RECENT_KEEP = 32819;
inline constexpr UINT ID_WINDOW_SWITCH = 32820;
inline constexpr UINT ID_TEMPLATE_COLLECTION = 32821;
inline constexpr UINT ID_TOGGLE_YOMI_DETAIL = 32883;
inline constexpr UINT ID_TOGGLE_YOMI_LINE_PARA = 32884;
inline constexpr UINT ID_TOGGLE_INSERT = 34000;
inline constexpr UINT ID_ONLINE_MANUAL = 35001;
// The screen reader's user reading dictionary.
inline constexpr UINT ID_EDIT_READING_DICTIONARY = 33297;

// The display's zoom.
inline constexpr UINT ID_TOGGLE_ZOOM = 33248;
inline constexpr UINT ID_ZOOM_RATE_FIRST = 33264;
inline constexpr UINT ID_ZOOM_RATE_LAST = 33270;
inline constexpr UINT ID_ZOOM_IN = 33280;
inline constexpr UINT ID_ZOOM_OUT = 33281;

// The view bars.
inline constexpr UINT ID_VIEW_RULER = 33249;
inline constexpr UINT ID_VIEW_STANDARD_BAR = 33250;
inline constexpr UINT ID_VIEW_FORMAT_BAR = 33251;
inline constexpr UINT ID_VIEW_READING_BAR = 33252;
inline constexpr UINT ID_VIEW_TABLE_BAR = 33253;
// The status bar shown or hidden: the command bears the bar's own id.
inline constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// The reading commands; the hook and the reader post several.
inline constexpr UINT ID_READ_FROM_CURSOR = 32848;
inline constexpr UINT ID_READ_ALL = 32849;
inline constexpr UINT ID_READ_LINE = 32850;
inline constexpr UINT ID_READ_PARAGRAPH = 32851;
inline constexpr UINT ID_READ_SELECTION = 32852;
inline constexpr UINT ID_READ_CHAR_CODE = 32853;
inline constexpr UINT ID_READ_CHAR_BRAILLE = 32854;
inline constexpr UINT ID_READ_CHAR_ATTRIBUTES = 32855;
inline constexpr UINT ID_READ_INPUT_STATE = 32856;
inline constexpr UINT ID_READ_FILE_NAME = 32857;
inline constexpr UINT ID_READ_PAGE_SETUP = 32858;
inline constexpr UINT ID_READ_DATE_TIME = 32859;
inline constexpr UINT ID_READ_LINE_BEFORE = 32860;
inline constexpr UINT ID_READ_LINE_AFTER = 32861;
inline constexpr UINT ID_READ_POSITION = 32862;
inline constexpr UINT ID_READ_CELL = 32863;
inline constexpr UINT ID_READ_ATTRIBUTES = 32864;
inline constexpr UINT ID_TOGGLE_SPEECH_SPEED = 32880;
inline constexpr UINT ID_SET_CURSOR_GUIDE = 32881;
inline constexpr UINT ID_TOGGLE_LOOK_AHEAD_ECHO = 32882;
inline constexpr UINT ID_DICTIONARY_SEARCH_CURSOR = 33301;

// The table commands: creating and deleting a table, its rows and
// columns, its column widths, its lines, placement and cell margins.
inline constexpr UINT ID_TABLE_CREATE = 33200;
inline constexpr UINT ID_TABLE_DELETE = 33201;
inline constexpr UINT ID_TABLE_INSERT_ROW = 33202;
inline constexpr UINT ID_TABLE_DELETE_ROW = 33203;
inline constexpr UINT ID_TABLE_INSERT_COLUMN = 33204;
inline constexpr UINT ID_TABLE_DELETE_COLUMN = 33205;
inline constexpr UINT ID_TABLE_COLUMN_WIDTH = 33206;
inline constexpr UINT ID_TABLE_WIDEN_COLUMN = 33207;
inline constexpr UINT ID_TABLE_NARROW_COLUMN = 33208;
inline constexpr UINT ID_TABLE_LINE_TYPE = 33209;
inline constexpr UINT ID_TABLE_PLACEMENT = 33210;
inline constexpr UINT ID_TABLE_CELL_MARGIN_NARROW = 33211;
inline constexpr UINT ID_TABLE_CELL_MARGIN_WIDE = 33212;
// The three line thicknesses, finest first.
inline constexpr UINT ID_TABLE_LINE_FINEST = 33213;
inline constexpr UINT ID_TABLE_LINE_THIN = 33214;
inline constexpr UINT ID_TABLE_LINE_THICK = 33215;
inline constexpr UINT ID_TABLE_ALIGN_LEFT = 33216;
inline constexpr UINT ID_TABLE_ALIGN_CENTER = 33217;
inline constexpr UINT ID_TABLE_ALIGN_RIGHT = 33218;

// The environment settings dialogs.
inline constexpr UINT ID_SETTINGS_READING = 33299;
inline constexpr UINT ID_SETTINGS_DISPLAY = 33300;
inline constexpr UINT ID_SETTINGS_FILE_EDIT = 33307;
inline constexpr UINT ID_SETTINGS_IME = 33308;
inline constexpr UINT ID_SETTINGS_OPTION_SOFT = 33309;
// The printer, the input method's user dictionary and the programs of the
// same family, from the main frame.
inline constexpr UINT ID_SYSTEM_MANAGEMENT = 33296;
inline constexpr UINT ID_SETTINGS_PRINTER = 33298;
inline constexpr UINT ID_DICTIONARY_SEARCH_INPUT = 33302;
inline constexpr UINT ID_IME_WORD_REGISTER = 33304;
inline constexpr UINT ID_IME_WORD_DELETE = 33306;
inline constexpr UINT ID_START_MAIL_PROGRAM = 33311;
// The format commands; the kind ranges (sizes, underlines, shadings,
// strike-throughs, colours, input sizes) start at the first commands of
// char_format_tables.h.
inline constexpr UINT ID_FORMAT_BOLD = 32976;
inline constexpr UINT ID_FORMAT_ITALIC = 32977;
inline constexpr UINT ID_FORMAT_LINE_SPACING = 32978;
inline constexpr UINT ID_FORMAT_CLEAR_DECORATIONS = 32979;
inline constexpr UINT ID_FORMAT_PAGE_BREAK = 32980;
inline constexpr UINT ID_FORMAT_CLEAR_PARAGRAPH = 32981;
// The format toolbar's combo boxes: their control ids and their commands.
inline constexpr UINT ID_FORMAT_CHAR_SIZE_COMBO = 32982;
inline constexpr UINT ID_FORMAT_FONT_NAME_COMBO = 32983;
inline constexpr UINT ID_FORMAT_FONT_SIZE_COMBO = 32984;
inline constexpr UINT ID_FORMAT_INDENT = 32985;
// Ctrl+Space and Ctrl+Shift+Backspace: one indent step in and back.
inline constexpr UINT ID_FORMAT_INDENT_STEP_IN = 32986;
inline constexpr UINT ID_FORMAT_INDENT_STEP_BACK = 32987;
inline constexpr UINT ID_FORMAT_CHAR_SIZE_DIALOG = 33015;
inline constexpr UINT ID_FORMAT_UNDERLINE_DIALOG = 33029;
inline constexpr UINT ID_FORMAT_SHADING_DIALOG = 33047;
inline constexpr UINT ID_FORMAT_FONT = 33056;
inline constexpr UINT ID_FORMAT_HOLLOW = 33057;
inline constexpr UINT ID_FORMAT_REVERSE = 33058;
inline constexpr UINT ID_FORMAT_SHADOW = 33059;
inline constexpr UINT ID_FORMAT_ENCLOSE = 33060;
inline constexpr UINT ID_FORMAT_NEXT_INPUT_SIZE = 33095;
inline constexpr UINT ID_FORMAT_ALIGN_LEFT = 33104;
inline constexpr UINT ID_FORMAT_ALIGN_CENTER = 33105;
inline constexpr UINT ID_FORMAT_ALIGN_RIGHT = 33106;
inline constexpr UINT ID_FORMAT_TEXT_COLOR_DIALOG = 33152;
// The date (western, era) and the time (24-hour, 12-hour) typed in.
inline constexpr UINT ID_INSERT_DATE = 33120;
inline constexpr UINT ID_INSERT_ERA_DATE = 33121;
inline constexpr UINT ID_INSERT_TIME = 33122;
inline constexpr UINT ID_INSERT_TIME_12 = 33123;

// The view's edit, find and file commands.
inline constexpr UINT ID_EDIT_FIND = 57636;
inline constexpr UINT ID_EDIT_REPLACE = 57641;
inline constexpr UINT ID_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_FILE_SAVE_FLOPPY = 32801;
inline constexpr UINT ID_FILE_INSERT = 32802;
inline constexpr UINT ID_FIND_NEXT = 32912;
inline constexpr UINT ID_FIND_PREVIOUS = 32913;
inline constexpr UINT ID_COPY_RANGE = 32914;
inline constexpr UINT ID_MOVE_RANGE = 32915;
inline constexpr UINT ID_DELETE_TO_LINE_END = 32916;
inline constexpr UINT ID_DELETE_TO_END = 32917;
inline constexpr UINT ID_INSERT_LINE = 32918;
inline constexpr UINT ID_DELETE_LINE = 32919;
inline constexpr UINT ID_DELETE_ALL = 32920;
inline constexpr UINT ID_SEND_BY_MAIL = 33310;
inline constexpr UINT ID_DICTIONARY_SEARCH_RANGE = 33303;
// The jumps: the page jump dialog, then moves by a fixed code.
inline constexpr UINT ID_JUMP_FIRST = 32944;
inline constexpr UINT ID_JUMP_TO_PAGE = 32944;
inline constexpr UINT ID_JUMP_DOCUMENT_START = 32945;
inline constexpr UINT ID_JUMP_DOCUMENT_END = 32946;
inline constexpr UINT ID_JUMP_PAGE_START = 32947;
inline constexpr UINT ID_JUMP_NEXT_PAGE = 32948;
inline constexpr UINT ID_JUMP_PREVIOUS_PAGE = 32949;
inline constexpr UINT ID_JUMP_TEXT_END = 32950;
inline constexpr UINT ID_JUMP_TEXT_START = 32951;
inline constexpr UINT ID_JUMP_COLUMN_STOP_RIGHT = 32952;
inline constexpr UINT ID_JUMP_COLUMN_STOP_LEFT = 32953;
inline constexpr UINT ID_JUMP_LAST = 32955;

}  // namespace app_ids
