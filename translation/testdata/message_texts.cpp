// The texts of the sample message files (see message_texts.h).
#include "translation/testdata/message_texts.h"

#include <iterator>

namespace trmsg {

// english, french, japanese, hebrew
const MessageText kMessageTexts[] = {
    {"OK", "OK", "OK", "אישור"},
    {"Cancel", "Annuler", "キャンセル", "ביטול"},
    {"Help", "Aide", "ヘルプ", "עזרה"},
    {"Yes", "Oui", "はい", "כן"},
    {"No", "Non", "いいえ", "לא"},
    {"Print", "Imprimer", "印刷", "הדפס"},
    {"Print Settings", "Paramètres d'impression", "印刷設定", "הגדרות הדפסה"},
    {"Paper size:", "Format du papier :", "用紙サイズ:", "גודל נייר:"},
    {"Media type:", "Type de support :", "用紙の種類:", "סוג מדיה:"},
    {"Ink levels:", "Niveaux d'encre :", "インク残量:", "מפלסי דיו:"},
    {"Letter", "Lettre US", "レター", ""},
    {"Legal", "Légal US", "リーガル", ""},
    {"Plain Paper", "Papier ordinaire", "普通紙", "נייר רגיל"},
    {"Photo Paper", "Papier photo", "写真用紙", "נייר צילום"},
    {"Transparency", "Transparent", "OHPフィルム", "שקף"},
    {"Cartridge", "Cartouche", "カートリッジ", "מחסנית"},
    {"Status", "État", "状態", "מצב"},
    {"Black", "Noir", "ブラック", "שחור"},
    {"Color", "Couleur", "カラー", "צבע"},
    {"Ink Low", "Encre faible", "インク残量少", "דיו נמוך"},
    {"Ink Out", "Encre épuisée", "インク切れ", "הדיו אזל"},
    {"Out of Paper", "Plus de papier", "用紙切れ", "אין נייר"},
    {"Paper Jam", "Bourrage papier", "紙詰まり", "חסימת נייר"},
    {"Please load paper and press OK.", "Chargez du papier et appuyez sur OK.", "用紙をセットして OK を押してください。",
     "טען נייר ולחץ על אישור."},
    {"Replace Cartridge", "Remplacer la cartouche", "カートリッジの交換", "החלף מחסנית"},
    {"Clean Print Head", "Nettoyer la tête d'impression", "プリントヘッドのクリーニング", "ניקוי ראש ההדפסה"},
    {"Align Print Head", "Aligner la tête d'impression", "プリントヘッドの位置調整", "יישור ראש ההדפסה"},
    {"Print Test Page", "Imprimer une page de test", "テストページの印刷", "הדפסת דף ניסיון"},
    {"Check Print Quality", "Vérifier la qualité d'impression", "印刷品質の確認", "בדיקת איכות ההדפסה"},
    {"System Busy", "Système occupé", "システムビジー", "המערכת עסוקה"},
    {"Vantor TX6200 Series", "Série Vantor TX6200", "Vantor TX6200 シリーズ", "סדרת Vantor TX6200"},
    {"Out of Paper - Vantor TX6200 Series", "Plus de papier - Série Vantor TX6200", "用紙切れ - Vantor TX6200 シリーズ",
     "אין נייר - סדרת Vantor TX6200"},
    {"Paper Jam - Vantor TX6200 Series", "Bourrage papier - Série Vantor TX6200", "紙詰まり - Vantor TX6200 シリーズ",
     "חסימת נייר - סדרת Vantor TX6200"},
    {"&File", "&Fichier", "ファイル(&F)", "&קובץ"},
    {"&Print...", "&Imprimer...", "印刷(&P)...", "&הדפסה..."},
    {"E&xit", "&Quitter", "終了(&X)", "י&ציאה"},
    {"&Help", "&Aide", "ヘルプ(&H)", "&עזרה"},
    {"&About...", "À &propos...", "バージョン情報(&A)...", "&אודות..."},
    {"Quality", "Qualité", "品質", "איכות"},
    {"Draft", "Brouillon", "ドラフト", "טיוטה"},
    {"Normal", "Normale", "標準", "רגיל"},
    {"Best", "Optimale", "高品質", "מיטבית"},
    {"Preview", "Aperçu", "プレビュー", "תצוגה מקדימה"},
    {"Scan", "Numériser", "スキャン", "סריקה"},
    {"Scan to File", "Numériser vers un fichier", "ファイルへスキャン", "סריקה לקובץ"},
    {"Scan to E-mail", "Numériser vers un e-mail", "メールへスキャン", "סריקה לדואר אלקטרוני"},
    {"Press F1 for help", "Appuyez sur F1 pour obtenir de l'aide", "ヘルプを表示するには F1 キーを押してください",
     "לעזרה הקש F1"},
    // A text with a line break and quotes, for the escapes of pair files.
    {"Paper is out.\nLoad paper, then click \"OK\".", "Plus de papier.\nChargez du papier, puis cliquez sur \"OK\".",
     "用紙がありません。\n用紙をセットして「OK」をクリックしてください。",
     "הנייר נגמר.\nטען נייר ולחץ על \"אישור\"."},
};

// The header declares the table without a bound, so std::size works only here, where the
// initializer fixes the length; other files need this count. It follows the rows by itself when
// one is added or removed. No end marker closes the table, so a loop must run from 0 to
// kMessageTextCount - 1. Both constants get external linkage from the extern declarations in the
// included header; without that include, const would keep them local to this file and users would
// fail to link. A row with fewer than four strings still compiles, but its missing fields are null
// pointers, not the empty string that keeps the English text.
const int kMessageTextCount = static_cast<int>(std::size(kMessageTexts));

}  // namespace trmsg
