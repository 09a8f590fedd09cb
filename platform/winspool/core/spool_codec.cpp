// The database file: one line per field, records of printers and jobs, text
// percent-escaped as UTF-8 and bytes as hex, so that a test can read it.
#include <cstdio>

#include "platform/winspool/core/spool_model.h"

namespace qspool {
namespace {

// Converts a Database to text and back, with Serialize and Parse as the two entry points. Both
// walk the same key tables, so a field with a row there is written and read under one name; the
// fields without a row are handled by hand and must be changed on both sides together. Printers,
// jobs and drivers are blocks closed by "end", while modules take one line. Parse fills a separate
// Database and hands it over only when the whole text was accepted.
constexpr const char* kHeader = "qspool-db 1";
constexpr const char* kEmptyText = "%-";
constexpr const char* kEmptyBytes = "-";

// Pairs a key with a pointer to member, so one loop can write, and one lookup can read, every
// field of this type.
struct PrinterText {
  const char* key;
  std::u16string Printer::*field;
};
struct PrinterNumber {
  const char* key;
  std::uint32_t Printer::*field;
};
struct JobText {
  const char* key;
  std::u16string Job::*field;
};
struct JobNumber {
  const char* key;
  std::uint32_t Job::*field;
};

//  key                field
const PrinterText kPrinterText[] = {
    {"share", &Printer::share},
    {"port", &Printer::port},
    {"driver", &Printer::driver},
    {"driver-file", &Printer::driver_file},
    {"data-file", &Printer::data_file},
    {"config-file", &Printer::config_file},
    {"help-file", &Printer::help_file},
    {"monitor", &Printer::monitor},
    {"comment", &Printer::comment},
    {"location", &Printer::location},
    {"sep-file", &Printer::sep_file},
    {"print-processor", &Printer::print_processor},
    {"datatype", &Printer::datatype},
    {"parameters", &Printer::parameters},
};
// Parse requires no particular field, so a file without one of these keys still loads and keeps
// the member's initial value. A key that has no row and no code of its own is refused.
const PrinterNumber kPrinterNumber[] = {
    {"attributes", &Printer::attributes},
    {"priority", &Printer::priority},
    {"default-priority", &Printer::default_priority},
    {"start-time", &Printer::start_time},
    {"until-time", &Printer::until_time},
    {"status", &Printer::status},
};
const JobText kJobText[] = {
    {"printer", &Job::printer},
    {"document", &Job::document},
    {"datatype", &Job::datatype},
    {"user", &Job::user},
    {"machine", &Job::machine},
};
struct DriverText {
  const char* key;
  std::u16string Driver::*field;
};
const DriverText kDriverText[] = {
    {"environment", &Driver::environment}, {"driver-file", &Driver::driver_file},
    {"data-file", &Driver::data_file},     {"config-file", &Driver::config_file},
    {"help-file", &Driver::help_file},     {"monitor", &Driver::monitor},
    {"datatype", &Driver::datatype},
};
// The id is missing here because it stands on the line that opens the record, and submitted
// because it is read as a 64-bit number.
const JobNumber kJobNumber[] = {
    {"status", &Job::status},
    {"priority", &Job::priority},
    {"pages", &Job::pages},
};

// --- Writing ---------------------------------------------------------------

void PutText(std::u16string_view text, std::string* out) {
  // An empty text needs a visible token, or the line would have one token too few. The marker
  // cannot come from other text, because there a "%" is always followed by two hex digits.
  if (text.empty()) {
    out->append(kEmptyText);
    return;
  }
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : ToUtf8(text)) {
    const auto b = static_cast<std::uint8_t>(c);
    // Blanks separate tokens and newlines separate lines, so neither may appear raw, and "%"
    // itself is escaped to keep decoding unambiguous. "A 5%" becomes "A%205%25". Bytes from 0x80
    // up, the parts of longer UTF-8 sequences, are written as they are.
    if (b <= 0x20 || b == '%' || b == 0x7F) {
      out->push_back('%');
      out->push_back(kHex[b >> 4]);
      out->push_back(kHex[b & 15]);
    } else {
      out->push_back(c);
    }
  }
}

void PutBytes(const Bytes& bytes, std::string* out) {
  // "-" is no hex digit, so it cannot be confused with real data.
  if (bytes.empty()) {
    out->append(kEmptyBytes);
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  for (std::uint8_t b : bytes) {
    out->push_back(kHex[b >> 4]);
    out->push_back(kHex[b & 15]);
  }
}

void PutNumber(std::uint64_t value, std::string* out) {
  // The largest 64-bit value has 20 digits, so with the terminator it fits.
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  out->append(text);
}

// Starts a field line and leaves it open; the caller adds the value and the newline. The leading
// blank only indents for the reader, and Split skips it.
void Line(std::string* out, const char* key) {
  out->push_back(' ');
  out->append(key);
  out->push_back(' ');
}

// --- Reading ---------------------------------------------------------------

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses PutText: the escapes are undone to bytes first and the complete byte string is then
// converted, since one character may span several escapes.
bool GetText(std::string_view token, std::u16string* out) {
  if (token == kEmptyText) {
    out->clear();
    return true;
  }
  std::string utf8;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] != '%') {
      utf8.push_back(token[i]);
      continue;
    }
    // An escape needs three characters. In "ab%4" the "%" is at index 2 with only 2 characters
    // left, so the token is refused before the digits are read.
    if (token.size() - i < 3) return false;
    const int hi = HexDigit(token[i + 1]);
    const int lo = HexDigit(token[i + 2]);
    if (hi < 0 || lo < 0) return false;
    utf8.push_back(static_cast<char>(hi * 16 + lo));
    // Steps over the two digits; the loop's own increment steps over the "%".
    i += 2;
  }
  return FromUtf8(utf8, out);
}

bool GetBytes(std::string_view token, Bytes* out) {
  out->clear();
  if (token == kEmptyBytes) return true;
  // Each byte takes two digits, so an odd length is damaged. This check also keeps token[i + 1]
  // below within range.
  if (token.size() % 2 != 0) return false;
  out->reserve(token.size() / 2);
  for (std::size_t i = 0; i < token.size(); i += 2) {
    const int hi = HexDigit(token[i]);
    const int lo = HexDigit(token[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

bool GetNumber(std::string_view token, std::uint64_t max, std::uint64_t* out) {
  // More than 20 digits cannot be a 64-bit number unless it is padded with zeros, and PutNumber
  // does not pad.
  if (token.empty() || token.size() > 20) return false;
  std::uint64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the value cannot wrap. For the 32-bit maximum 4294967295, after
    // 429496729 a digit 5 passes, as (max - 5) / 10 is 429496729, but a digit 6 gives 429496728
    // and is refused.
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

bool GetU32(std::string_view token, std::uint32_t* out) {
  std::uint64_t v;
  if (!GetNumber(token, 0xFFFFFFFFu, &v)) return false;
  *out = static_cast<std::uint32_t>(v);
  return true;
}

// Splits a line into its key and up to three more tokens.
struct Tokens {
  // These are views into the parsed text, not copies, so they are valid only while that text
  // lives.
  std::string_view t[4];
  std::size_t count = 0;
};

// Leading blanks are skipped, but between tokens exactly one blank is allowed. An empty line
// returns true with a count of 0, which Parse refuses itself.
bool Split(std::string_view line, Tokens* tokens) {
  tokens->count = 0;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  while (i < line.size()) {
    const std::size_t end = line.find(' ', i);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    // In "a  b" the second search starts on a blank, so stop equals i: an empty token, refused. So
    // is a fifth token.
    if (stop == i || tokens->count == 4) return false;
    tokens->t[tokens->count++] = line.substr(i, stop - i);
    i = stop == line.size() ? stop : stop + 1;
    // For "a " the next start is 2, the line's length, and the loop would end without noticing the
    // blank.
    if (stop != line.size() && i == line.size()) return false;  // trailing blank
  }
  return true;
}

// Works for each of the tables, as it needs only a member named key. A null result lets the caller
// go on to the keys it handles by hand.
template <typename Row, std::size_t N>
const Row* FindKey(const Row (&table)[N], std::string_view key) {
  for (const Row& row : table) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

bool ParsePrinterLine(const Tokens& tk, Printer* p) {
  const std::string_view key = tk.t[0];
  if (tk.count == 2) {
    // row->field is the pointer to member, and p->* applies it to this printer, so the value is
    // decoded straight into the right field.
    if (const PrinterText* row = FindKey(kPrinterText, key)) return GetText(tk.t[1], &(p->*row->field));
    if (const PrinterNumber* row = FindKey(kPrinterNumber, key)) return GetU32(tk.t[1], &(p->*row->field));
    if (key == "devmode") return GetBytes(tk.t[1], &p->devmode);
    if (key == "fault-fail-at") return GetNumber(tk.t[1], kNever, &p->faults.write_fail_at);
    if (key == "fault-error") return GetU32(tk.t[1], &p->faults.write_error);
    if (key == "fault-limit") return GetU32(tk.t[1], &p->faults.write_limit);
    if (key == "fault-deny-admin") {
      std::uint64_t v;
      if (!GetNumber(tk.t[1], 1, &v)) return false;
      p->faults.deny_admin = v != 0;
      return true;
    }
    return false;
  }
  // The one printer field with three values: type, name and bytes. It may occur many times, once
  // for each name.
  if (tk.count == 4 && key == "data") {
    DataValue value;
    if (!GetU32(tk.t[1], &value.type) || !GetText(tk.t[2], &value.name) || !GetBytes(tk.t[3], &value.bytes)) {
      return false;
    }
    // An empty or repeated name is refused, so lookups by name have one answer.
    if (value.name.empty() || FindData(*p, value.name)) return false;
    p->data.push_back(std::move(value));
    return true;
  }
  return false;
}

bool ParseJobLine(const Tokens& tk, Job* job) {
  if (tk.count != 2) return false;
  const std::string_view key = tk.t[0];
  if (const JobText* row = FindKey(kJobText, key)) return GetText(tk.t[1], &(job->*row->field));
  if (const JobNumber* row = FindKey(kJobNumber, key)) return GetU32(tk.t[1], &(job->*row->field));
  if (key == "submitted") return GetNumber(tk.t[1], kNever, &job->submitted);
  if (key == "devmode") return GetBytes(tk.t[1], &job->devmode);
  return false;
}

bool ParseDriverLine(const Tokens& tk, Driver* d) {
  if (tk.count != 2) return false;
  if (const DriverText* row = FindKey(kDriverText, tk.t[0])) return GetText(tk.t[1], &(d->*row->field));
  if (tk.t[0] != "dependent") return false;
  // Each "dependent" line adds one file, so the order of the lines is the order of the list.
  d->dependent_files.emplace_back();
  return GetText(tk.t[1], &d->dependent_files.back());
}

// "monitor" and "print-processor" lines: name, environment, file.
bool ParseModule(const Tokens& tk, std::vector<Module>* modules) {
  Module m;
  // The tests run from left to right, so the name is decoded before it is looked up. The list is
  // changed only when all of them pass.
  if (tk.count != 4 || !GetText(tk.t[1], &m.name) || m.name.empty() || !GetText(tk.t[2], &m.environment) ||
      !GetText(tk.t[3], &m.file) || FindModule(*modules, m.name)) {
    return false;
  }
  modules->push_back(std::move(m));
  return true;
}

// The key is written without indentation because a module is a complete top-level record on one
// line and has no "end".
void PutModules(const char* key, const std::vector<Module>& modules, std::string* out) {
  for (const Module& m : modules) {
    out->append(key);
    out->push_back(' ');
    PutText(m.name, out);
    out->push_back(' ');
    PutText(m.environment, out);
    out->push_back(' ');
    PutText(m.file, out);
    out->push_back('\n');
  }
}

}  // namespace

// The result ends with a newline and can be read back by Parse. A database with no records and no
// default printer gives three lines: the header, the job counter and "default %-".
std::string Serialize(const Database& db) {
  std::string out = kHeader;
  out.append("\nnext-job ");
  PutNumber(db.next_job_id, &out);
  out.append("\ndefault ");
  PutText(db.default_printer, &out);
  out.push_back('\n');
  for (const Printer& p : db.printers) {
    out.append("printer ");
    PutText(p.name, &out);
    out.push_back('\n');
    for (const PrinterText& row : kPrinterText) {
      Line(&out, row.key);
      PutText(p.*row.field, &out);
      out.push_back('\n');
    }
    for (const PrinterNumber& row : kPrinterNumber) {
      Line(&out, row.key);
      PutNumber(p.*row.field, &out);
      out.push_back('\n');
    }
    Line(&out, "devmode");
    PutBytes(p.devmode, &out);
    out.push_back('\n');
    // One line for each value, none if there are no values.
    for (const DataValue& v : p.data) {
      Line(&out, "data");
      PutNumber(v.type, &out);
      out.push_back(' ');
      PutText(v.name, &out);
      out.push_back(' ');
      PutBytes(v.bytes, &out);
      out.push_back('\n');
    }
    Line(&out, "fault-fail-at");
    PutNumber(p.faults.write_fail_at, &out);
    out.push_back('\n');
    Line(&out, "fault-error");
    PutNumber(p.faults.write_error, &out);
    out.push_back('\n');
    Line(&out, "fault-limit");
    PutNumber(p.faults.write_limit, &out);
    out.push_back('\n');
    Line(&out, "fault-deny-admin");
    PutNumber(p.faults.deny_admin ? 1 : 0, &out);
    // The first newline ends the field line above, which is still open, and "end" closes the
    // record.
    out.append("\nend\n");
  }
  for (const Job& job : db.jobs) {
    out.append("job ");
    PutNumber(job.id, &out);
    out.push_back('\n');
    for (const JobText& row : kJobText) {
      Line(&out, row.key);
      PutText(job.*row.field, &out);
      out.push_back('\n');
    }
    for (const JobNumber& row : kJobNumber) {
      Line(&out, row.key);
      PutNumber(job.*row.field, &out);
      out.push_back('\n');
    }
    Line(&out, "submitted");
    PutNumber(job.submitted, &out);
    out.push_back('\n');
    Line(&out, "devmode");
    PutBytes(job.devmode, &out);
    out.append("\nend\n");
  }
  for (const Driver& d : db.drivers) {
    out.append("driver ");
    PutText(d.name, &out);
    out.push_back('\n');
    for (const DriverText& row : kDriverText) {
      Line(&out, row.key);
      PutText(d.*row.field, &out);
      out.push_back('\n');
    }
    for (const std::u16string& file : d.dependent_files) {
      Line(&out, "dependent");
      PutText(file, &out);
      out.push_back('\n');
    }
    // No newline in front here, because the loops above have already ended their lines.
    out.append("end\n");
  }
  PutModules("monitor", db.monitors, &out);
  PutModules("print-processor", db.print_processors, &out);
  return out;
}

// The caller's database is emptied first and filled only on success, so after a failure it holds
// no half-read records. The error text is written only on failure.
bool Parse(std::string_view text, Database* db, std::string* error) {
  *db = Database();
  Database result;
  // The state decides what a key means: "printer" opens a record at the top level but is a text
  // field inside a job, and "driver" and "monitor" are fields inside a printer.
  enum class In { kTop, kPrinter, kJob, kDriver } in = In::kTop;
  bool header = false;
  std::size_t line_no = 0;
  std::size_t pos = 0;
  // Puts the number of the current line, counted from 1, before the message. It returns false so
  // that a check can fail in one statement.
  auto fail = [&](const char* what) {
    char where[32];
    std::snprintf(where, sizeof where, "line %zu: ", line_no);
    *error = std::string(where) + what;
    return false;
  };
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a newline is still read. With one, pos reaches the end of the text and
    // no empty line follows.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!header) {
      // Compared as a whole and before Split, so a file with another number after the name is
      // refused too.
      if (line != kHeader) return fail("not a stand-in spooler database");
      header = true;
      continue;
    }
    Tokens tk;
    if (!Split(line, &tk) || tk.count == 0) return fail("malformed line");
    const std::string_view key = tk.t[0];
    if (in == In::kTop) {
      if (key == "next-job" && tk.count == 2) {
        if (!GetU32(tk.t[1], &result.next_job_id)) return fail("bad job counter");
      } else if (key == "default" && tk.count == 2) {
        if (!GetText(tk.t[1], &result.default_printer)) return fail("bad default printer");
      } else if (key == "printer" && tk.count == 2) {
        Printer p;
        // The name is checked before the record is added, so a printer in the list always has one.
        if (!GetText(tk.t[1], &p.name) || p.name.empty()) return fail("bad printer name");
        if (FindPrinter(result, p.name)) return fail("printer listed twice");
        result.printers.push_back(std::move(p));
        in = In::kPrinter;
      } else if (key == "driver" && tk.count == 2) {
        Driver d;
        if (!GetText(tk.t[1], &d.name) || d.name.empty()) return fail("bad driver name");
        result.drivers.push_back(std::move(d));
        in = In::kDriver;
      } else if (key == "monitor") {
        if (!ParseModule(tk, &result.monitors)) return fail("bad monitor");
      } else if (key == "print-processor") {
        if (!ParseModule(tk, &result.print_processors)) return fail("bad print processor");
      } else if (key == "job" && tk.count == 2) {
        Job job;
        // GetU32 holds the id to 32 bits, and 0 is refused as an id.
        if (!GetU32(tk.t[1], &job.id) || job.id == 0) return fail("bad job id");
        if (FindJob(result, job.id)) return fail("job listed twice");
        result.jobs.push_back(std::move(job));
        in = In::kJob;
      } else {
        return fail("unknown record");
      }
      continue;
    }
    // Tested before the field parsers, so one check closes all three kinds of record.
    if (key == "end" && tk.count == 1) {
      in = In::kTop;
      continue;
    }
    if (in == In::kPrinter) {
      // back() is the open record, because a record is added only by its opening line and no other
      // can open before "end".
      if (!ParsePrinterLine(tk, &result.printers.back())) return fail("bad printer field");
    } else if (in == In::kDriver) {
      if (!ParseDriverLine(tk, &result.drivers.back())) return fail("bad driver field");
    } else if (!ParseJobLine(tk, &result.jobs.back())) {
      return fail("bad job field");
    }
  }
  if (!header) return fail("empty file");
  // Catches a text that was cut off inside a record, where each single line may still be well
  // formed.
  if (in != In::kTop) return fail("record not ended");
  *db = std::move(result);
  return true;
}

}  // namespace qspool
