#include "data/files/CSVReader.h"

namespace vandor::utils {

namespace {

// One pass over the text. Carriage returns are ignored everywhere, so "last" means the last
// character that is not one (a CRLF file without a final line feed keeps its last record).
class CsvSplitter {
  public:
    CsvSplitter(std::string_view text, const CSVReader::LineReader& reader)
        : text_(text), reader_(reader), last_(text.find_last_not_of('\r')) {}

    void Run() {
        for (std::size_t at = 0; at < text_.size(); ++at) {
            at = Step(at);
        }
        // A quoted field still open at the end: its record is kept rather than dropped.
        if (!calledAtEnd_ && (inQuotes_ || !field_.empty() || !line_.empty())) {
            EndRecord();
        }
    }

  private:
    // Handles the character at `at`; the index of the last character it consumed.
    std::size_t Step(std::size_t at) {
        const char c = text_[at];
        const bool last = at == last_;
        atEnd_ = last;
        if (c == '"') {
            if (!inQuotes_) {
                inQuotes_ = true;
            } else if (last) {
                inQuotes_ = false;
                EndRecord();
            } else if (at + 1 < text_.size() && text_[at + 1] == '"') {
                field_.push_back('"');
                return at + 1;
            } else {
                inQuotes_ = false;
            }
        } else if (c == '\r') {
            // dropped
        } else if ((c == ',' || c == '\n') && inQuotes_) {
            field_.push_back(c);
        } else if (c == ',' || c == '\n') {
            EndField();
            if (c == '\n' || last) {
                CallReader();
            }
        } else {
            field_.push_back(c);
            if (last) {
                EndRecord();
            }
        }
        return at;
    }

    void EndField() {
        line_.push_back(field_);
        field_.clear();
    }
    void CallReader() {
        reader_(index_, line_);
        ++index_;
        calledAtEnd_ = atEnd_;
        line_.clear();
    }
    void EndRecord() {
        EndField();
        CallReader();
    }

    std::string_view text_;
    const CSVReader::LineReader& reader_;
    std::size_t last_;
    bool inQuotes_ = false;
    bool atEnd_ = false;
    bool calledAtEnd_ = false;
    std::string field_;
    std::vector<std::string> line_;
    int index_ = 0;
};

}  // namespace

void CSVReader::LoadFromString(std::string_view fileContents, const LineReader& lineReader) {
    CsvSplitter(fileContents, lineReader).Run();
}

}  // namespace vandor::utils
