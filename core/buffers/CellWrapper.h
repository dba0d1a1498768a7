#pragma once
// The sole owner of one data buffer, and the buffer factory that picks the
// buffer class of a cell's data type. Screens, processors, graphs and online
// cells hold buffers through wrappers; a wrapper can replace its buffer by a
// fresh one built from an item, a data cell or a bare type parameter.
#include <cstdint>
#include <memory>

#include "core/params/ParamEnums.h"

namespace k2200 {

class DataBuffer;
class DataCell;
class DataCellTypeParam;
class ProjectAnalyserView;
class k2200_item;

class CellWrapper {
public:
    CellWrapper();
    // A buffer for a transient measurement item with this id and a copy of the cell.
    CellWrapper(const DataCell& cell, int id);
    // A buffer for a transient item with this id, the parameters and the
    // default graph settings.
    CellWrapper(const DataCellTypeParam& p, int id);
    explicit CellWrapper(const k2200_item* item);
    ~CellWrapper();
    CellWrapper(const CellWrapper&) = delete;
    CellWrapper& operator=(const CellWrapper&) = delete;

    // Each first deletes the buffer held (which flushes and closes its file),
    // then holds the new one; empty when the factory makes none. The argument
    // is copied first, so it may live in the buffer being replaced.
    void CreateBufferFromCell(const DataCell& cell, int id);
    void CreateBuffer(const DataCellTypeParam& p, int id);
    void CreateBufferForItem(const k2200_item* item);

    DataBuffer* GetBuffer() const { return buffer_.get(); }
    // The buffer's item copy, its cell and the cell's parameters: for a filled
    // wrapper only.
    k2200_item& GetItem() const;
    DataCell& GetCell() const;
    DataCellTypeParam& GetCellTypeParam() const;

private:
    std::unique_ptr<DataBuffer> buffer_;
};

// The buffer of a measurement item (kind 3), with the item copied into it and
// the project linked (may be null); null for other items and for data types
// without a buffer class.
std::unique_ptr<DataBuffer> create_buffer_for_item(const k2200_item* item, ProjectAnalyserView* project);
// The buffer class of a data type; MinMax (35) takes the class of its source
// type, which must be a type of its own (not 34, 35 or a type without a
// class). p: the cell's parameters (the transfer-function form), may be null.
std::unique_ptr<DataBuffer> create_buffer_by_type(int32_t dataType, int32_t sourceType, const DataCellTypeParam* p);

} // namespace k2200
