unit EmptyImpl; // Imported from ZUDAZ package Empty DATE

interface

uses ebOCLIntf, ebOCLImpl, ebRTTIIntf, EmptyIntf;

type

var

procedure RegisterInterfaces;

implementation

procedure RegisterInterfaces;
begin


end;

end.
