#include "line_list_model.h"

#include <QSize>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/errors.h"

namespace horavant {
namespace {
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
}

void TLineTexts::Append(std::string_view line) {
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < line.size()) {
        Chunk chunk;
        chunk.capacity = std::max(kChunkBytes, line.size());
        chunk.bytes.reset(new char[chunk.capacity]);
        chunks_.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks_.back();
    if (!line.empty()) std::memcpy(chunk.bytes.get() + chunk.used, line.data(), line.size());
    starts_.push_back(Start{static_cast<uint32_t>(chunks_.size() - 1), static_cast<uint32_t>(chunk.used)});
    chunk.used += line.size();
    textBytes_ += line.size();
}

std::shared_ptr<TLineTexts> TLineTexts::Copy() const {
    auto copy = std::make_shared<TLineTexts>();
    copy->starts_ = starts_;
    copy->textBytes_ = textBytes_;
    for (const Chunk& chunk : chunks_) {
        Chunk& c = copy->chunks_.emplace_back();
        c.capacity = chunk.capacity;
        c.used = chunk.used;
        c.bytes.reset(new char[chunk.capacity]);
        std::memcpy(c.bytes.get(), chunk.bytes.get(), chunk.used);
    }
    return copy;
}

std::string_view TLineTexts::Line(std::size_t index) const {
    const Start start = starts_[index];
    const Chunk& chunk = chunks_[start.chunk];
    std::size_t end = chunk.used;
    if (index + 1 < starts_.size() && starts_[index + 1].chunk == start.chunk) end = starts_[index + 1].offset;
    return std::string_view(chunk.bytes.get() + start.offset, end - start.offset);
}

TLineListModel::TLineListModel(QObject* parent, std::size_t maxLines, std::size_t maxTextBytes)
    : QAbstractListModel(parent),
      maxLines_(std::min<std::size_t>(maxLines, INT_MAX)),
      maxTextBytes_(std::min<std::size_t>(maxTextBytes, UINT32_MAX)),
      texts_(std::make_shared<TLineTexts>()) {}

TLineListModel::~TLineListModel() = default;

void TLineListModel::Clear() {
    beginResetModel();
    texts_ = std::make_shared<TLineTexts>();
    announced_ = 0;
    endResetModel();
}

void TLineListModel::Append(std::string_view line) {
    if (texts_->Count() >= maxLines_ || line.size() > maxTextBytes_ - texts_->TextBytes()) throw EOutOfResources();
    if (texts_.use_count() > 1) texts_ = texts_->Copy();
    texts_->Append(line);
}

void TLineListModel::Flush() {
    const int total = static_cast<int>(texts_->Count());
    if (total <= announced_) return;
    beginInsertRows(QModelIndex(), announced_, total - 1);
    announced_ = total;
    endInsertRows();
}

int TLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : announced_; }

QVariant TLineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= announced_) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            const std::string_view line = Line(static_cast<std::size_t>(index.row()));
            return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        }
        case Qt::SizeHintRole:
            return QSize(1, itemHeight_);
        default:
            return {};
    }
}

}  // namespace horavant
