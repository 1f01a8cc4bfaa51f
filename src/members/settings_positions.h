#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_MEMBERS_SETTINGS(X)                                                              \
    X(ctm_no_mode, 'M', 299, 1, "member numbers: '0' serial, '1' typed")                           \
    X(ctm_no_prefix, 'M', 300, 1, "head of member numbers")                                        \
    X(new_ctm_opens_card, 'M', 331, 1, "a new member opens a card")                                \
    X(card_issue_fill_ctm, 'M', 342, 1, "issuing a card fills the member")                         \
    X(ctm_edit_updates_card, 'M', 349, 1, "a member edit updates the card")                        \
    X(ctm_barcode_export_by, '3', 99, 1, "what member barcode export goes by")                     \
    X(ctm_barcode_export_path, '3', 100, 50, "folder of the member barcode images")                \
    X(ctm_barcode_export, '3', 150, 1, "'1' = the member form offers the barcode export")          \
    X(photo_folder, '5', 45, 60, "folder of member photos")                                        \
    X(photo_naming, '5', 105, 1, "naming of member photos")                                        \
    X(temp_card_no_mode, '8', 137, 1, "temporary card numbers: '0' serial, '1' typed")             \
    X(temp_card_no_prefix, '8', 138, 1, "head of temporary card numbers")                          \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(chip_card_key, '5', 4, 12, "shop key of the chip cards' check code (protected on disk)")     \
    X(card_no_len, '5', 20, 1, "card numbers read: '0' the last 8 digits, '1' all 10")             \
    X(auto_open_card, '5', 22, 1, "'1' = an unknown card read may be opened at once")              \
    X(unknown_card_ctmno, '5', 23, 10, "member number of a card opened that way")                  \
    X(cloud_member_send, '6', 397, 1, "send-to-cloud button: '1' shown, '2' also sends on save")   \
    X(import_with_cards, '9', 193, 1, "'1' = the member import opens cards")

MEMBERPOS_DECLARE_SETTINGS(members, MEMBERPOS_MEMBERS_SETTINGS)
