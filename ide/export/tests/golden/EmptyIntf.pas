unit EmptyIntf; // Imported from ZUDAZ package Empty DATE

interface

uses ebOCLIntf;

type

implementation

end.
