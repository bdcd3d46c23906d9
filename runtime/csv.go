package runtime

import (
	"encoding/csv"
	"errors"
	"os"
)

// CSVReader reads the rows of a CSV file (RFC 4180) as lists of strings. The file is closed
// when its last row has been read, or by close().
type CSVReader struct {
	path   string
	file   *os.File
	reader *csv.Reader
	closed bool
	line   ioLine
}

// NewCSVReader opens path for reading rows (csv.Reader(path)).
func NewCSVReader(path string) (*CSVReader, error) {
	var f *os.File
	var err error
	yielding(func() { f, err = os.Open(path) })
	if err != nil {
		return nil, fileError(err, path)
	}
	r := csv.NewReader(f)
	r.FieldsPerRecord = -1
	// A quote inside an unquoted field is an ordinary character, as in Python's CSV reader.
	r.LazyQuotes = true
	return &CSVReader{path: path, file: f, reader: r}, nil
}

// readAll reads the rows that are left.
func (r *CSVReader) readAll() (*[]any, error) {
	rows := []any{}
	if r.closed {
		return &rows, nil
	}
	var records [][]string
	var err error
	r.line.yielding(func() { records, err = r.reader.ReadAll() })
	if err != nil {
		var parseErr *csv.ParseError
		if errors.As(err, &parseErr) {
			return nil, newError("ValueError", "%s: %s", r.path, parseErr.Error())
		}
		return nil, fileError(err, r.path)
	}
	for _, record := range records {
		row := make([]any, len(record))
		for i, field := range record {
			row[i] = field
		}
		rows = append(rows, &row)
	}
	return &rows, r.close()
}

func (r *CSVReader) close() error { return closeOnce(r.file, r.path, &r.closed, &r.line) }

func (r *CSVReader) method(name string, args []any) (any, error) {
	switch name {
	case "Read_all", "ReadAll":
		if err := arity("read_all", args, 0, 0); err != nil {
			return nil, err
		}
		return r.readAll()
	case "Close":
		if err := arity("close", args, 0, 0); err != nil {
			return nil, err
		}
		return nil, r.close()
	}
	return nil, noAttribute(r, sourceMethodName(name))
}

// CSVWriter writes rows to a CSV file; each row reaches the file before write_row returns.
type CSVWriter struct {
	path   string
	file   *os.File
	writer *csv.Writer
	closed bool
	line   ioLine
}

// NewCSVWriter creates (or empties) path and writes the header row, when there is one
// (csv.Writer(path, header)).
func NewCSVWriter(path string, header []string) (*CSVWriter, error) {
	var f *os.File
	var err error
	yielding(func() { f, err = os.Create(path) })
	if err != nil {
		return nil, fileError(err, path)
	}
	w := &CSVWriter{path: path, file: f, writer: csv.NewWriter(f)}
	w.writer.UseCRLF = true
	if len(header) > 0 {
		if err := w.writeRecord(header); err != nil {
			f.Close()
			return nil, err
		}
	}
	return w, nil
}

func (w *CSVWriter) writeRecord(record []string) error {
	if w.closed {
		return valueError("I/O operation on closed file.")
	}
	var err error
	w.line.yielding(func() {
		if err = w.writer.Write(record); err == nil {
			w.writer.Flush()
			err = w.writer.Error()
		}
	})
	if err != nil {
		return fileError(err, w.path)
	}
	return nil
}

// csvField is the text of a value in a CSV row: None is an empty field.
func csvField(v any) string {
	if v == nil {
		return ""
	}
	return textOf(v)
}

func (w *CSVWriter) method(name string, args []any) (any, error) {
	switch name {
	case "Write_row", "WriteRow":
		if err := arity("write_row", args, 1, 1); err != nil {
			return nil, err
		}
		fields, err := iterate(args[0])
		if _, isStr := args[0].(string); err != nil || isStr {
			return nil, newError("TypeError", "write_row() argument must be a list, not %s", typeNameOf(args[0]))
		}
		record := make([]string, len(fields))
		for i, field := range fields {
			record[i] = csvField(field)
		}
		return nil, w.writeRecord(record)
	case "Write_rows", "WriteRows":
		if err := arity("write_rows", args, 1, 1); err != nil {
			return nil, err
		}
		rows, err := iterate(args[0])
		if err != nil {
			return nil, err
		}
		for _, row := range rows {
			if _, err := w.method("Write_row", []any{row}); err != nil {
				return nil, err
			}
		}
		return nil, nil
	case "Close":
		if err := arity("close", args, 0, 0); err != nil {
			return nil, err
		}
		return nil, w.close()
	}
	return nil, noAttribute(w, sourceMethodName(name))
}

func (w *CSVWriter) close() error { return closeOnce(w.file, w.path, &w.closed, &w.line) }
