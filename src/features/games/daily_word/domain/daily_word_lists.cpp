/*
 * Holds the puzzle words as two fixed arrays and picks one by day number, with no state and no
 * randomness, so a given day and language give the same word on every device that has the same
 * lists. The choice depends on both the position of a word and the length of its array. Adding,
 * removing or moving words can therefore change the puzzle of days already under way, and a board
 * restored on such a day is scored against the new word.
 */
#include "features/games/daily_word/domain/daily_word_lists.h"

#include <iterator>

namespace tavrune {

namespace {

// Five-letter words in their alphabets, lower case; the day number picks one.
const char* const kDailyWordsEn[] = {
    "apple", "bread", "candy", "grape", "lemon", "melon", "mango", "peach", "olive", "onion", "sugar",
    "flour", "juice", "cream", "honey", "salad", "pizza", "steak", "toast", "water", "beach", "river",
    "ocean", "cloud", "storm", "plant", "grass", "stone", "flame", "earth", "field", "north", "south",
    "space", "stars", "sunny", "rainy", "windy", "snowy", "green", "house", "table", "chair", "couch",
    "clock", "shelf", "brush", "spoon", "plate", "glass", "knife", "towel", "plane", "train", "truck",
    "wheel", "horse", "sheep", "mouse", "tiger", "zebra", "shark", "whale", "snake", "eagle", "robin",
    "money", "crown", "jewel", "medal", "prize", "chess", "dance", "music", "piano", "drums", "flute",
    "movie", "story", "novel", "paper", "paint", "photo", "happy", "angry", "brave", "quiet", "quick",
    "sharp", "smart", "funny", "lucky", "sweet", "small", "large", "giant", "round", "light", "heavy",
    "clean", "dirty", "child", "adult", "queen", "ghost", "witch", "robot", "alien", "clown", "heart",
    "brain", "teeth", "thumb", "wrist", "ankle", "skull", "shirt", "pants", "shoes", "watch", "phone",
    "radio", "cable", "motor", "gears", "screw", "nails", "first", "seven", "eight", "dozen", "blank",
    "empty", "extra", "final", "other", "these", "bring", "dream", "cliff", "frost", "woods", "beard",
    "crane", "globe", "bench", "ruler", "stamp", "torch", "vault",
};

// The words are five letters long but not five bytes: "çilek" takes six bytes in UTF-8 and "göğüs"
// eight. Length checks therefore belong after decoding, which dailyWordFor does with
// QString::fromUtf8, and the file has to stay UTF-8. A new entry needs exactly five letters,
// because the board has five columns and a guess of another length is refused, so the puzzle could
// not be solved. Dotted and dotless i are different letters here, as in "incir" and "ırmak".
const char* const kDailyWordsTr[] = {
    "armut", "kiraz", "vişne", "limon", "kavun", "çilek", "incir", "hurma", "ceviz", "badem", "ekmek",
    "salça", "şeker", "biber", "soğan", "çorba", "pilav", "köfte", "kebap", "döner", "yemek", "ayran",
    "kahve", "meyve", "sebze", "tatlı", "helva", "lokum", "reçel", "turşu", "sirke", "sucuk", "salam",
    "pasta", "börek", "simit", "kekik", "susam", "şarap", "gazoz", "salep", "hamur", "tarif", "kıyma",
    "nohut", "havuç", "bamya", "kabak", "marul", "erzak", "tahıl", "yulaf", "mısır", "sofra", "deniz",
    "bahar", "bahçe", "çiçek", "böcek", "kuzey", "güney", "dünya", "güneş", "bulut", "ırmak", "nehir",
    "orman", "kavak", "söğüt", "çınar", "çimen", "çayır", "çamur", "evren", "hilal", "şafak", "sabah",
    "akşam", "yarın", "bugün", "hafta", "zaman", "boran", "lodos", "iklim", "imbat", "ıslak", "buhar",
    "buzul", "yamaç", "zirve", "doruk", "yayla", "tarla", "kovan", "petek", "balık", "tavuk", "horoz",
    "koyun", "sığır", "serçe", "karga", "şahin", "kirpi", "sıçan", "yılan", "yunus", "midye", "sinek",
    "akrep", "aslan", "tilki", "çakal", "geyik", "goril", "katır", "manda", "oğlak", "tosun", "hindi",
    "ördek", "koala", "panda", "zebra", "kanat", "pençe", "ejder", "kulak", "burun", "dudak", "boyun",
    "bilek", "bacak", "topuk", "kalça", "göbek", "göğüs", "yürek", "beyin", "damar", "kemik", "sakal",
    "yanak", "şakak", "bıyık", "vücut", "teyze", "yeğen", "torun", "gelin", "damat", "bebek", "çocuk",
    "kadın", "erkek", "insan", "komşu", "asker", "polis", "memur", "terzi", "manav", "kasap", "pilot",
    "hakim", "savcı", "vekil", "bakan", "müdür", "çırak", "kalfa", "esnaf", "bekçi", "esmer", "kuzen",
    "konuk", "yolcu", "hakem", "takım", "melek", "vezir", "prens", "araba", "vapur", "tekne", "kayık",
    "roket", "motor", "şehir", "sokak", "cadde", "köprü", "tünel", "durak", "liman", "çarşı", "pazar",
    "banka", "saray", "hisar", "teras", "garaj", "firma", "fırın", "çadır", "kubbe", "viraj", "şerit",
    "levha", "bilet", "tatil", "sınır", "davet", "halay", "horon", "sehpa", "dolap", "yatak", "kilim",
    "avize", "saksı", "tabak", "çatal", "kaşık", "bıçak", "kazan", "cezve", "tepsi", "rende", "havan",
    "sepet", "paket", "torba", "çuval", "kiler", "ambar", "balon", "kilit", "halat", "iplik", "makas",
    "dikiş", "kumaş", "pamuk", "keten", "demir", "çelik", "bakır", "altın", "gümüş", "bronz", "çinko",
    "mazot", "kömür", "duman", "lamba", "ampul", "düğme", "kablo", "anten", "ekran", "radyo", "klima",
    "balta", "çekiç", "kürek", "kazma", "şilte", "döşek", "heybe", "semer", "yular", "koşum", "elmas",
    "yakut", "maden", "ceket", "palto", "manto", "kaban", "kazak", "hırka", "atlet", "çorap", "çizme",
    "şapka", "kemer", "çanta", "valiz", "bavul", "yüzük", "kolye", "kalem", "kitap", "tahta", "silgi",
    "kağıt", "sınıf", "sınav", "cevap", "yanıt", "bilgi", "roman", "masal", "dergi", "haber", "yazar",
    "resim", "tablo", "fırça", "tuval", "sergi", "sanat", "sahne", "perde", "müzik", "şarkı", "türkü",
    "beste", "gitar", "keman", "davul", "zurna", "kaval", "kanun", "ritim", "tarih", "fizik", "kimya",
    "madde", "hücre", "bitki", "tohum", "filiz", "fidan", "budak", "deney", "kanıt", "kuram", "teori",
    "rakam", "hesap", "kesir", "yüzde", "cümle", "nokta", "sayfa", "satır", "sevgi", "saygı", "barış",
    "savaş", "kavga", "huzur", "mutlu", "üzgün", "korku", "cesur", "güven", "hayal", "fikir", "karar",
    "seçim", "kural", "görev", "hedef", "zafer", "günah", "sevap", "ahlak", "erdem", "gurur", "kibir",
    "sabır", "keyif", "yalan", "doğru", "yavaş", "hızlı", "büyük", "küçük", "geniş", "alçak", "derin",
    "kalın", "hafif", "sıcak", "soğuk", "serin", "temiz", "kirli", "güzel", "fakir", "kolay", "basit",
    "güçlü", "zayıf", "çürük", "bayat", "olgun", "tuzlu", "yağlı", "topal", "hasta", "nezle", "virüs",
    "vatan", "bölge", "belde", "sonuç", "neden", "sebep", "tepki", "durum", "koşul", "çözüm", "sorun",
    "imkan", "talih", "kader", "hayat", "yaşam", "doğum", "düğün", "nişan", "sıfır", "sekiz", "dokuz",
    "yirmi", "kuruş", "dolar", "kredi", "vergi", "ücret", "komik", "ciddi", "sakin", "çevik", "bilge",
    "rekor", "yasak", "özgür", "yeşil", "siyah", "beyaz", "pembe", "tenis", "yüzme", "güreş", "kayak",
    "paten", "tavla",
};

}  // namespace

// Returns a pointer into a static array, so it stays valid for the whole run and the caller must
// not free it. The size and the element have to come from the same list, since an index taken
// modulo one length may lie outside the other array.
const char* dailyWordAt(qint64 dayNumber, bool turkish) {
  const qint64 size = turkish ? qint64(std::size(kDailyWordsTr)) : qint64(std::size(kDailyWordsEn));
  // In C++ the remainder takes the sign of the dividend, so a day before 1970 would give a
  // negative index without the added size. With the 150 English words, day -1 gives -1, then 149,
  // which is "vault". Day 20635 gives 85, then 235, then 85 again, which is "brave". The second
  // remainder brings the non-negative case back into range, and after the last word the list
  // starts over.
  const qint64 index = ((dayNumber % size) + size) % size;
  return turkish ? kDailyWordsTr[index] : kDailyWordsEn[index];
}

// The length is taken from the array itself, so it follows any edit of the list. The cast to int
// only suits callers that count in int.
int dailyWordListSize(bool turkish) {
  return turkish ? int(std::size(kDailyWordsTr)) : int(std::size(kDailyWordsEn));
}

}  // namespace tavrune
