#pragma once

#include <QLatin1String>

// The object name of every window in the registry, with the class that builds it. Windows are found by these
// names (Forms::window, Forms::find), so a name read in a log, a test or a screen reader leads here, and from
// here to the class. The names themselves are the program's fixed window names and never change.
namespace dabir::ui::names {

// The shell (src/app).
inline constexpr QLatin1String kStart{"TForm9"};         // app::StartWindow
inline constexpr QLatin1String kMain{"TForm8"};          // app::MainWindow
inline constexpr QLatin1String kSavingNotice{"TForm7"};  // app::SavingNotice
inline constexpr QLatin1String kLogin{"TForm10"};        // app::LoginWindow
inline constexpr QLatin1String kBackground{"TForm14"};   // app::BackgroundWindow
inline constexpr QLatin1String kAbout{"TForm25"};        // app::AboutWindow

// Letters (src/letters).
inline constexpr QLatin1String kIncomingLetters{"TForm5"};   // letters::LetterWindow, LetterKind::incoming()
inline constexpr QLatin1String kOutgoingLetters{"TForm12"};  // letters::LetterWindow, LetterKind::outgoing()
inline constexpr QLatin1String kLetterImages{"TForm34"};     // letters::LetterImagesWindow
inline constexpr QLatin1String kRecordSearch{"TForm22"};     // letters::RecordSearchWindow

// Reference lists (src/reference).
inline constexpr QLatin1String kSubjectGroups{"Tform1"};     // reference::ListEditor, subjectGroupsEditor()
inline constexpr QLatin1String kUnits{"Tform2"};             // reference::ListEditor, unitsEditor()
inline constexpr QLatin1String kCompanies{"Tform3"};         // reference::ListEditor, companiesEditor()
inline constexpr QLatin1String kSubjectPicker{"TForm11"};    // reference::ReferencePicker, subjectPicker()
inline constexpr QLatin1String kCompaniesPicker{"TForm13"};  // reference::ReferencePicker, companiesPicker()
inline constexpr QLatin1String kUnitsPicker{"TForm26"};      // reference::ReferencePicker, unitsPicker()
inline constexpr QLatin1String kOfficials{"TForm23"};        // reference::OfficialsWindow

// Users and messages (src/users).
inline constexpr QLatin1String kUsers{"TForm21"};          // users::UsersWindow
inline constexpr QLatin1String kNetworkUsers{"TForm15"};   // users::NetworkUsersWindow
inline constexpr QLatin1String kMessageSend{"TForm19"};    // users::MessageSendWindow
inline constexpr QLatin1String kMessageNotice{"TForm20"};  // users::MessageNoticeWindow

// Finance (src/finance).
inline constexpr QLatin1String kBankLedger{"TForm4"};           // finance::BankLedgerWindow
inline constexpr QLatin1String kContractPicker{"TForm16"};      // finance::ContractPickerWindow
inline constexpr QLatin1String kRefundTownships{"TForm27"};     // finance::TownshipListWindow, refunds()
inline constexpr QLatin1String kTreasuryRequest{"TForm28"};     // finance::TreasuryRequestWindow
inline constexpr QLatin1String kDataEntryBalance{"TForm29"};    // finance::DataEntryBalanceWindow
inline constexpr QLatin1String kPettyCash{"TForm30"};           // finance::PettyCashWindow
inline constexpr QLatin1String kBankRemittance{"TForm31"};      // finance::BankRemittanceWindow
inline constexpr QLatin1String kPettyCashTownships{"TForm32"};  // finance::TownshipListWindow, pettyCash()

// Names kept in the start-up order with nothing built behind them: ui::PlaceholderWindow.
inline constexpr QLatin1String kPlaceholder6{"TForm6"};
inline constexpr QLatin1String kPlaceholder33{"TForm33"};
inline constexpr QLatin1String kPlaceholderMain{"TFormMain"};

}  // namespace dabir::ui::names
